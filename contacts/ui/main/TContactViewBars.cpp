/*
 * Creates the window's commands and shows them in the ribbon and the status bar, then keeps their
 * state in step with the database and the cards. The constructor makes the actions first and the
 * ribbon from them; CreateStatusBar is a separate step that has to run before any of the Show
 * methods, which write into its items. Ribbon and status bar buttons share the same QAction
 * objects, so alContactsUpdate changes a command in one place and its buttons follow. The view
 * supplies the pictures, tips, cards and connection that are read here.
 */
#include "TContactViewBars.h"
#include "TContactViewCards.h"

#include "TContactPanel.h"
#include "TKeyboardStatePanel.h"
#include "TRibbon.h"
#include "TScreenTipRepository.h"
#include "TdmABSData.h"
#include "TdmZubContactsMain.h"
#include "TfrmContactView.h"
#include "TfrmSearch.h"
#include "uActionSetup.h"
#include "uCommandPictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace
{
// A status bar toolbar: its items side by side.
constexpr int StatusButtonHeight = 20;

QLabel* StatusItem(const char* aName, QWidget* aParent)
{
    auto* label = new QLabel(aParent);
    label->setObjectName(QString::fromLatin1(aName));
    return label;
}

// Makes one named group of the status bar and returns it with an empty row layout, which callers
// reach through layout(). Adding the panel to the bar makes the bar its owner. Giving an item the
// panel as parent is not enough to place it: it must be added to the layout as well.
QWidget* StatusPanel(const char* aName, QStatusBar* aBar)
{
    auto* panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(aName));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);
    aBar->addWidget(panel);
    return panel;
}
} // namespace

// Being a child of the view, this object is deleted with it, which keeps FView valid for as long
// as the reference is used. The icons are made during construction, so the view must already know
// its application module and screen tips, or the fallbacks are used.
TContactViewBars::TContactViewBars(TfrmContactView& aView) : QObject(&aView), FView(aView)
{
    CreateActions();
    dxRibbonContacts = new TRibbon(&FView);
    dxRibbonContacts->setObjectName(QStringLiteral("dxRibbonContacts"));
    CreateRibbon();
}

void TContactViewBars::CreateActions()
{
    // Each row gives the action member, its object name, category, caption and picture number. A
    // new command also has to be listed in alContacts, or it is not added to the window below, and
    // needs a place in CreateRibbon to get a button there.
    SetUpActions(
        {
            {&actContactNew, "actContactNew", "Contacts", "New", cpContactNew},
            {&actContactDelete, "actContactDelete", "Contacts", "Delete", cpContactDelete},
            {&actContactFirst, "actContactFirst", "Contacts", "First", cpContactFirst},
            {&actContactPrev, "actContactPrev", "Contacts", "Previous", cpContactPrevious},
            {&actContactNext, "actContactNext", "Contacts", "Next", cpContactNext},
            {&actContactLast, "actContactLast", "Contacts", "Last", cpContactLast},
            {&actImportOutlookEx, "actImportOutlookEx", "Outlook", "Import From Outlook",
             cpImportOutlook},
            {&actExportOutlookEx, "actExportOutlookEx", "Outlook", "Export To Outlook",
             cpExportOutlook},
            {&actCities, "actCities", "Data", "Cities", cpCities},
            {&actStates, "actStates", "Data", "States/Areas", cpStates},
            {&actCompanies, "actCompanies", "Data", "Companies", cpCompanies},
            {&actTags, "actTags", "Data", "Tags", cpTags},
            {&actShowSearchBar, "actShowSearchBar", "SearchBar", "Show SearchBar", cpShowSearchBar},
            {&actHideSearchBar, "actHideSearchBar", "SearchBar", "Hide SearchBar", cpHideSearchBar},
            {&actOptions, "actOptions", "General", "Options", cpOptions},
            {&actAdmin, "actAdmin", "General", "Administration", cpAdministration},
            {&actAboutContacts, "actAboutContacts", "General", "About", cpAbout},
            {&actExit, "actExit", "General", "Exit", cpExit},
            {&actDBBackup, "actDBBackup", "Database", "Backup Database", cpBackupDatabase},
            {&actDBRestore, "actDBRestore", "Database", "Restore Database", cpRestoreDatabase},
            {&actDBRepair, "actDBRepair", "Database", "Repair Database", cpRepairDatabase},
            {&actDBCompact, "actDBCompact", "Database", "Compact Database", cpCompactDatabase},
            {&actDBRestoreEmpty, "actDBRestoreEmpty", "Database", "Empty Database",
             cpEmptyDatabase},
            {&actPrintCurrent, "actPrintCurrent", "Print", "Print Current", cpPrintCurrent},
            {&actPrintAll, "actPrintAll", "Print", "Print All", cpPrintAll},
        },
        [this](int aPicture) { return CommandIcon(aPicture); }, &FView);
    actContactNew.setStatusTip(QStringLiteral("New Contact"));
    // The window's commands answer their shortcuts wherever the focus is in it.
    for (QAction* action : alContacts())
        FView.addAction(action);
}

// Lists the same 25 actions as the table in CreateActions, in the same order. The pointers lead to
// members of this object, so they must not be deleted or kept beyond its life.
QList<QAction*> TContactViewBars::alContacts() const
{
    // A const method sees its members as const, but QAction lists need plain pointers; the cast
    // lets callers change the actions even through a const reference to this object.
    auto* self = const_cast<TContactViewBars*>(this);
    return {&self->actContactNew,      &self->actContactDelete,   &self->actContactFirst,
            &self->actContactPrev,     &self->actContactNext,     &self->actContactLast,
            &self->actImportOutlookEx, &self->actExportOutlookEx, &self->actCities,
            &self->actStates,          &self->actCompanies,       &self->actTags,
            &self->actShowSearchBar,   &self->actHideSearchBar,   &self->actOptions,
            &self->actAdmin,           &self->actAboutContacts,   &self->actExit,
            &self->actDBBackup,        &self->actDBRestore,       &self->actDBRepair,
            &self->actDBCompact,       &self->actDBRestoreEmpty,  &self->actPrintCurrent,
            &self->actPrintAll};
}

void TContactViewBars::CreateRibbon()
{
    // Stands in when the view has no repository, so the buttons can be built the same way either
    // way. Being static, it outlives this call, and the reference to it cannot dangle.
    static const TScreenTipRepository noTips;
    const TScreenTipRepository& tips = FView.ScreenTips() ? *FView.ScreenTips() : noTips;
    struct TButton
    {
        QAction* Action;
        const char* Tip;
    };
    struct TGroup
    {
        const char* Tab;
        const char* Caption;
        std::vector<TButton> Buttons;
    };
    // The order here is the order in which groups and buttons are added. Tab must repeat one of
    // the captions in the loop below exactly, since it is the key by which the group finds its
    // page.
    const TGroup groups[] = {
        {"Main",
         "Contacts",
         {{&actContactNew, "stContactNew"}, {&actContactDelete, "stContactDelete"}}},
        {"Main",
         "Move",
         {{&actContactFirst, "stContactFirst"},
          {&actContactPrev, "stContactPrevious"},
          {&actContactNext, "stContactNext"},
          {&actContactLast, "stContactLast"}}},
        {"Main",
         "Outlook",
         {{&actImportOutlookEx, "stContactImportOutlook"},
          {&actExportOutlookEx, "stContactExportOutlook"}}},
        {"Main",
         "Data",
         {{&actCities, "stContactCities"},
          {&actStates, "stContactStates"},
          {&actCompanies, "stContactCompanies"},
          {&actTags, "stContactTags"}}},
        {"Main",
         "SearchBar",
         {{&actShowSearchBar, "stSearchBarShow"}, {&actHideSearchBar, "stSearchBarHide"}}},
        {"Main",
         "General",
         {{&actOptions, "stContactOptions"},
          {&actAdmin, "stContactAdministration"},
          {&actAboutContacts, "stContactAbout"},
          {&actExit, "stExit"}}},
        {"Print",
         "Print Contacts",
         {{&actPrintCurrent, "stContactsPrintCurrent"}, {&actPrintAll, "stContactsPrintAll"}}},
        {"Manage Data",
         "Backup/Restore",
         {{&actDBBackup, "stBackupDB"}, {&actDBRestore, "stRestoreDB"}}},
        {"Manage Data",
         "Fix/Compact",
         {{&actDBRepair, "stRepairDB"}, {&actDBCompact, "stCompactDB"}}},
        {"Manage Data", "Start Over", {{&actDBRestoreEmpty, "stEmptyDB"}}},
    };
    QHash<QString, QWidget*> tabs;
    for (const char* tab : {"Main", "Print", "Manage Data"})
    {
        const QString caption = QString::fromLatin1(tab);
        // The spaces are removed from a copy, so the caption keeps them: "Manage Data" gets the
        // object name "dxRibbonTabManageData" and is still stored under "Manage Data".
        tabs.insert(caption,
                    dxRibbonContacts->AddTab(
                        QStringLiteral("dxRibbonTab") + QString(caption).remove(' '), caption));
    }
    for (const TGroup& group : groups)
    {
        // For a caption that was not inserted above, value() gives a null page rather than an
        // error.
        QFrame* frame = dxRibbonContacts->AddGroup(tabs.value(QString::fromLatin1(group.Tab)),
                                                   QString::fromLatin1(group.Caption));
        for (const TButton& button : group.Buttons)
            dxRibbonContacts->AddLargeButton(frame, button.Action, tips,
                                             QString::fromLatin1(button.Tip));
    }
}

// Builds the bar from left to right as groups: counts and number in the data, the same for the
// view, the four move buttons, the filter state, and the keyboard state at the right end. It
// relies on the actions made in the constructor.
void TContactViewBars::CreateStatusBar()
{
    dxRSBMain = new QStatusBar(&FView);
    dxRSBMain->setObjectName(QStringLiteral("dxRSBMain"));
    dxRSBMain->setSizeGripEnabled(true);
    const TScreenTipRepository* tips = FView.ScreenTips();
    // Takes the repository as a pointer and does nothing without one, so the items then simply
    // have no tool tip.
    auto tip = [tips](QWidget* aItem, const char* aTip)
    {
        if (tips)
            aItem->setToolTip(TRibbon::ScreenTipText(*tips, QString::fromLatin1(aTip)));
    };

    QWidget* state = StatusPanel("State", dxRSBMain);
    dxBSCount = StatusItem("dxBSCount", state);
    dxBSCurrentContactNo = StatusItem("dxBSCurrentContactNo", state);
    tip(dxBSCount, "stContactCount");
    tip(dxBSCurrentContactNo, "stContactNo");
    state->layout()->addWidget(dxBSCount);
    state->layout()->addWidget(dxBSCurrentContactNo);

    QWidget* viewState = StatusPanel("ViewState", dxRSBMain);
    dxBSViewCount = StatusItem("dxBSViewCount", viewState);
    dxBSViewNo = StatusItem("dxBSViewNo", viewState);
    tip(dxBSViewCount, "stContactViewCount");
    tip(dxBSViewNo, "stContactViewNo");
    viewState->layout()->addWidget(dxBSViewCount);
    viewState->layout()->addWidget(dxBSViewNo);

    QWidget* move = StatusPanel("statusMove", dxRSBMain);
    move->layout()->setSpacing(0);
    for (QAction* action : {&actContactFirst, &actContactPrev, &actContactNext, &actContactLast})
    {
        auto* button = new QToolButton(move);
        // The name is derived from the action's, which keeps it apart from the action itself:
        // "actContactFirst" gives "actContactFirstSmall".
        button->setObjectName(action->objectName() + QStringLiteral("Small"));
        // The button takes icon, text and enabled state from the action and follows its changes,
        // so alContactsUpdate need not know these buttons.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        // Asks for the 16 pixel pictures that CommandIcon puts beside the 32 pixel ones in the
        // same icon.
        button->setIconSize(QSize(16, 16));
        // A slim bar leaves the height to the panels.
        button->setFixedHeight(StatusButtonHeight);
        move->layout()->addWidget(button);
    }

    QWidget* filter = StatusPanel("statusFilter", dxRSBMain);
    dxBSFilterTag = new QToolButton(filter);
    dxBSFilterTag->setObjectName(QStringLiteral("dxBSFilterTag"));
    dxBSFilterTag->setAutoRaise(true);
    dxBSFilterTag->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBSTagText = StatusItem("dxBSTagText", filter);
    dxBSTyping = new QToolButton(filter);
    dxBSTyping->setObjectName(QStringLiteral("dxBSTyping"));
    dxBSTyping->setAutoRaise(true);
    dxBSTyping->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBSTypingText = StatusItem("dxBSTypingText", filter);
    // The items are of two classes, and a braced list in a range loop needs one common type, hence
    // the casts.
    for (QWidget* item : {static_cast<QWidget*>(dxBSFilterTag), static_cast<QWidget*>(dxBSTagText),
                          static_cast<QWidget*>(dxBSTyping), static_cast<QWidget*>(dxBSTypingText)})
        filter->layout()->addWidget(item);
    dxBSFilterTag->setFixedHeight(StatusButtonHeight);
    dxBSTyping->setFixedHeight(StatusButtonHeight);

    dxKeyboardState = new TKeyboardStatePanel;
    dxKeyboardState->setObjectName(QStringLiteral("dxKeyboardState"));
    // A permanent widget sits at the right and is not covered by temporary status messages, unlike
    // the panels added with addWidget.
    dxRSBMain->addPermanentWidget(dxKeyboardState);
}

// Puts both sizes and their states into one icon, so that ribbon and status bar each get a fitting
// picture from the same action. The module's image lists are preferred; without a module the
// pictures come from CommandPicture.
QIcon TContactViewBars::CommandIcon(int aPicture) const
{
    QIcon icon;
    if (FView.AppModule())
    {
        const TdmZubContactsMain& main = *FView.AppModule();
        icon.addPixmap(QPixmap::fromImage(main.cxIL32_Normal.Image(aPicture)));
        icon.addPixmap(QPixmap::fromImage(main.cxIL32_Dis.Image(aPicture)), QIcon::Disabled);
        // Under the mouse a large picture stays large.
        icon.addPixmap(QPixmap::fromImage(main.cxIL32_Normal.Image(aPicture)), QIcon::Active);
        icon.addPixmap(QPixmap::fromImage(main.cxIL16_Normal.Image(aPicture)));
        // Only the small size has a hover picture of its own. QIcon looks for a picture of the
        // wanted state before it looks at other states, so without the large one added for Active
        // this small one would also serve the large buttons.
        icon.addPixmap(QPixmap::fromImage(main.cxIL16_Hot.Image(aPicture)), QIcon::Active);
        icon.addPixmap(QPixmap::fromImage(main.cxIL16_Dis.Image(aPicture)), QIcon::Disabled);
        return icon;
    }
    // No hover pictures are added here, so the normal ones also serve under the mouse.
    for (int size : {16, 32})
    {
        icon.addPixmap(QPixmap::fromImage(CommandPicture(aPicture, size, psNormal)));
        icon.addPixmap(QPixmap::fromImage(CommandPicture(aPicture, size, psDisabled)),
                       QIcon::Disabled);
    }
    return icon;
}

// Works out the state of the commands afresh from the view, keeping nothing between calls; it has
// to be called again whenever the connection, the current contact, the shown cards or the search
// bar change.
void TContactViewBars::alContactsUpdate()
{
    const bool active = FView.Active();
    // An inactive view is not asked for its contact; -1 stands for "none" in the tests below.
    const int id = active ? FView.CurrentContactID() : -1;
    const bool connected = active && FView.Data() && FView.Data()->dbZubAbsolute.Connected();
    for (QAction* action : {&actContactNew, &actImportOutlookEx, &actExportOutlookEx, &actCities,
                            &actStates, &actCompanies, &actShowSearchBar, &actHideSearchBar,
                            &actDBBackup, &actDBRestoreEmpty, &actDBRepair, &actDBCompact})
        action->setEnabled(connected);
    // These need a contact to work on as well as a connection, so an empty table turns them off
    // while New stays on.
    for (QAction* action : {&actContactDelete, &actPrintCurrent, &actPrintAll})
        action->setEnabled(connected && id != -1);
    // Backup, repair, compact and empty wait for a connection; restore does not, so it can be used
    // with no database open.
    actDBRestore.setEnabled(true);
    const int shown = FView.Cards().ViewContactNo();
    // Positions count from 0. With 5 cards last is 4: at card 0 only Next and Last are on, at card
    // 4 only First and Previous, in between all four. With no cards last is -1 and all four are
    // off.
    const int last = FView.Cards().ViewContactsCount() - 1;
    actContactFirst.setEnabled(connected && shown > 0);
    actContactPrev.setEnabled(connected && shown > 0);
    // The test for 0 or more is needed here: with no card selected a negative position would still
    // be less than last. For First and Previous, "greater than 0" already covers that case.
    actContactNext.setEnabled(connected && shown >= 0 && shown < last);
    actContactLast.setEnabled(connected && shown >= 0 && shown < last);
    // A search bar that has not been created counts as hidden. Exactly one of the two commands is
    // visible at a time, so they act as a single switch in the ribbon.
    const bool barShowing = FView.SearchBar() && FView.SearchBar()->isVisible();
    actHideSearchBar.setVisible(barShowing);
    actShowSearchBar.setVisible(!barShowing);
    FView.Cards().beContacts->setEnabled(active);
    // Both buttons write to the current contact, so they go off with it. TContactPanel checks for
    // a current row again before it writes.
    FView.dxDockPanelContact->cxBtnChangePicture->setEnabled(active && id != -1);
    FView.dxDockPanelContact->cxBtnClearCompany->setEnabled(active && id != -1);
}

// The first number is for the whole data and the second for the cards left by the filters; both
// are shown as passed in.
void TContactViewBars::ShowCounts(int aDataCount, int aViewCount)
{
    dxBSCount->setText(QStringLiteral("Count: %1").arg(aDataCount));
    dxBSViewCount->setText(QStringLiteral("ViewCount: %1").arg(aViewCount));
}

// The numbers are printed unchanged, so the caller decides whether counting starts at 0 or 1.
void TContactViewBars::ShowContactNo(int aDataNo, int aViewNo)
{
    dxBSCurrentContactNo->setText(QStringLiteral("No: %1").arg(aDataNo));
    dxBSViewNo->setText(QStringLiteral("ViewNo: %1").arg(aViewNo));
}

// While the view is inactive the call changes nothing, and the bar keeps what it last showed.
void TContactViewBars::ShowTagFilterState(bool aOn, const QString& aCategoryName)
{
    if (!FView.Active())
        return;
    dxBSFilterTag->setEnabled(aOn);
    const QString state = aOn ? QStringLiteral("enabled") : QStringLiteral("disabled");
    dxBSFilterTag->setToolTip(QStringLiteral("<b>Filter Tag</b><br>Tag Filter is ") + state);
    dxBSFilterTag->setText(aOn ? aCategoryName : QString());
    // With the filter off the button shrinks to its greyed icon. The label beside it gets the name
    // in both cases: for "Friends" the button reads "Friends" only while on, the label also while
    // off.
    dxBSFilterTag->setToolButtonStyle(aOn ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    dxBSFilterTag->setIcon(CommandIcon(cpFilterTag));
    dxBSTagText->setText(aCategoryName);
}

// Does for the typing filter what ShowTagFilterState does for tags, with the same silence while
// the view is inactive, but leaves no trace when off: the button is hidden and the label emptied.
void TContactViewBars::ShowTypingFilterState(bool aOn, const QString& aTyped)
{
    if (!FView.Active())
        return;
    dxBSTyping->setEnabled(aOn);
    const QString state = aOn ? QStringLiteral("enabled") : QStringLiteral("disabled");
    dxBSTyping->setToolTip(QStringLiteral("<b>Typing Filter</b><br>Typing Filter is ") + state);
    // Text passed along with an "off" state is dropped here, so a former search cannot stay on the
    // bar.
    const QString text = aOn ? aTyped : QString();
    dxBSTyping->setText(text);
    dxBSTyping->setToolButtonStyle(Qt::ToolButtonTextOnly);
    dxBSTyping->setVisible(aOn);
    dxBSTypingText->setText(text);
}
