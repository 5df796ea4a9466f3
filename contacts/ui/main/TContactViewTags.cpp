/*
 * Fills the cloud with all tags and the tag panel with one contact's tags, and turns clicks on
 * either into filter or link changes. RefreshTagChart has to run before LoadContactTags, which
 * takes the buttons' colours and counts from the cloud's words. Menu choices are posted to the
 * window and handled in WMTagMenuCommand; the paths that change links then reload the cloud and
 * the buttons in that order. arrRemainingTags, the tags the contact does not carry, feeds both
 * menus and decides whether a toggle adds or removes a link.
 */
#include "TContactViewTags.h"

#include "TContactPanel.h"
#include "TContactTags.h"
#include "TContactViewCards.h"
#include "TImageList.h"
#include "TTagButton.h"
#include "TTagCloud.h"
#include "TTagPanel.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "TfrmNewTag.h"
#include "TfrmShowError.h"
#include "TfrmTags.h"
#include "uFieldIndex.h"

#include <QEvent>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
// Two lines of the largest words.
constexpr int CloudMinHeight = 2 * TTagCloud::LargestFontPixels;

void ReportTagsError(const std::exception& aError)
{
    ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Tags"),
                    QString::fromUtf8(aError.what()));
}
} // namespace

TContactViewTags::TContactViewTags(TfrmContactView& aView, TContactPanel& aContactPanel,
                                   const QIcon& aAddTagsIcon)
    : QObject(&aView), FView(aView)
{
    dxDockPanelTags = new QGroupBox(QStringLiteral("All Tags"));
    dxDockPanelTags->setObjectName(QStringLiteral("dxDockPanelTags"));
    auto* tags = new QVBoxLayout(dxDockPanelTags);
    tags->setContentsMargins(2, 2, 2, 2);
    dbChTags = new TTagCloud;
    dbChTags->setObjectName(QStringLiteral("dbChTags"));
    dbChTags->OnWordClick = [this](int aIndex)
    {
        // An index outside the words, such as -1 for none, sets no filter.
        if (!FView.Active() || aIndex < 0 || aIndex >= dbChTags->WordCount())
            return;
        const TTagCloud::TWord& word = dbChTags->Words()[size_t(aIndex)];
        FView.Cards().SetTagFilter(word.ID, word.Name);
    };
    dbChTags->OnWordHover = [this](int aIndex) { FSelectedTag = aIndex; };
    // Where the words do not fit even at their smallest, the cloud scrolls.
    dbChTagsSite = new QScrollArea;
    dbChTagsSite->setObjectName(QStringLiteral("dbChTagsSite"));
    dbChTagsSite->setFrameShape(QFrame::NoFrame);
    // The cloud follows the viewport's width, so with the horizontal bar off it scrolls only
    // downwards.
    dbChTagsSite->setWidgetResizable(true);
    dbChTagsSite->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbChTagsSite->setWidget(dbChTags);
    dbChTagsSite->setMinimumHeight(CloudMinHeight);
    tags->addWidget(dbChTagsSite, 1);
    cxBtnClearTags = new QPushButton(QStringLiteral("Clear"));
    cxBtnClearTags->setObjectName(QStringLiteral("cxBtnClearTags"));
    cxBtnClearTags->setEnabled(false);
    // Tag id -1 with an empty name stands for no filter. The handler leaves the button's caption
    // and enabled state alone; the caption methods set those.
    connect(cxBtnClearTags, &QPushButton::clicked, this,
            [this] { FView.Cards().SetTagFilter(-1, {}); });
    tags->addWidget(cxBtnClearTags);

    pnlTags = aContactPanel.pnlTags;
    cxBtnAddTags = new QPushButton(QStringLiteral("Add Tags"), pnlTags);
    cxBtnAddTags->setObjectName(QStringLiteral("cxBtnAddTags"));
    cxBtnAddTags->setIcon(aAddTagsIcon);
    connect(cxBtnAddTags, &QPushButton::clicked, this, &TContactViewTags::cxBtnAddTagsClick);
    popTags = new QMenu(&FView);
    popTags->setObjectName(QStringLiteral("popTags"));
    cxILPopupTags = new TImageList;
    // The Add Tags button lies in no layout, so the panel's resizes are watched to place it.
    // aContactPanel must have created its pnlTags by now.
    pnlTags->installEventFilter(this);
}

TContactViewTags::~TContactViewTags() = default;

bool TContactViewTags::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The resize is only observed: the base class returns false, so the panel still gets the
    // event.
    if (aWatched == pnlTags && aEvent->type() == QEvent::Resize)
        LayoutTagPanel();
    return QObject::eventFilter(aWatched, aEvent);
}

void TContactViewTags::SetContact(int aContactID)
{
    // The id is kept on the panel itself, not in this object. LoadContactTags does not set it, so
    // a caller that switches contacts calls both.
    pnlTags->setProperty("Tag", aContactID);
}

void TContactViewTags::Reset()
{
    // Only the state is cleared here; the buttons on the panel are replaced by the next
    // LoadContactTags.
    SetContact(-1);
    FPanelHasTags = false;
    arrRemainingTags.clear();
}

void TContactViewTags::ResetTagFilterCaptions()
{
    cxBtnClearTags->setText(QStringLiteral("No Tag Selected"));
    cxBtnClearTags->setEnabled(false);
    dxDockPanelTags->setTitle(QStringLiteral("All Tags"));
}

void TContactViewTags::ShowTagFilterCaptions(const QString& aCategoryName)
{
    cxBtnClearTags->setText(QStringLiteral("Clear Tag: ") + aCategoryName);
    cxBtnClearTags->setEnabled(true);
    dxDockPanelTags->setTitle(aCategoryName);
}

void TContactViewTags::RefreshTagChart()
{
    // Without a connected database the cloud keeps its old words.
    if (!FView.Active() || !FView.Data() || !FView.Data()->dbZubAbsolute.Connected())
        return;
    // The words are collected apart from the cloud. After an error it gets the rows read up to
    // then, perhaps none, and not a mix with the old ones.
    std::vector<TTagCloud::TWord> words;
    try
    {
        FView.Data()->RefreshTags();
        TABSQuery& tags = FView.Data()->qryTags;
        const int id = FieldIndex(tags, "category_id");
        const int name = FieldIndex(tags, "name");
        const int count = FieldIndex(tags, "cnt");
        for (int row = 0; row < tags.RecordCount(); ++row)
            words.push_back({tags.RowValue(row, id).toInt(), tags.RowValue(row, name).toString(),
                             tags.RowValue(row, count).toInt()});
    }
    catch (const std::exception& error)
    {
        ReportTagsError(error);
    }
    dbChTags->SetWords(std::move(words));
    // The hovered index belonged to the old list and could now mean another word or lie past the
    // end.
    FSelectedTag = -1;
}

void TContactViewTags::FindTagInChart(const QString& aName, int& aColor, int& aCount) const
{
    aColor = clNone;
    aCount = 0;
    for (int i = 0; i < dbChTags->WordCount(); ++i)
    {
        // The match is exact and case-sensitive, and the first word of that name wins.
        if (dbChTags->Words()[size_t(i)].Name == aName)
        {
            const QColor colour = dbChTags->WordColor(i);
            // TColor holds red in the lowest byte and blue in the third: red 255, green 128, blue
            // 0 gives 255 + 128 * 256 = 33023.
            aColor = TColor(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
            aCount = dbChTags->Words()[size_t(i)].Count;
            return;
        }
    }
}

void TContactViewTags::LoadContactTags(int aContactID)
{
    if (!FView.Active() || !FView.Data() || !FView.Data()->dbZubAbsolute.Connected())
        return;
    TTagArray tags;
    // Emptied before the queries, so an error leaves a short list and not the previous contact's
    // tags.
    arrRemainingTags.clear();
    try
    {
        TABSQuery& carried = FView.Data()->qryTagsByContact;
        // Closed before the parameter changes, so that Open fetches the rows of this contact.
        carried.Close();
        carried.SetParam(QStringLiteral("ContactID"), aContactID);
        carried.Open();
        const int id = FieldIndex(carried, "id");
        const int name = FieldIndex(carried, "name");
        for (int row = 0; row < carried.RecordCount(); ++row)
        {
            int colour = clNone;
            int count = 0;
            const QString tagName = carried.RowValue(row, name).toString();
            // A tag that is missing from the cloud keeps clNone and a count of 0.
            FindTagInChart(tagName, colour, count);
            tags << MakeTagRec(tagName, TColor(colour), count, carried.RowValue(row, id).toInt());
        }
        carried.Close();
        TABSQuery& remaining = FView.Data()->qryRemainingTags;
        remaining.Close();
        remaining.SetParam(QStringLiteral("ContactID"), aContactID);
        remaining.Open();
        const int remainingId = FieldIndex(remaining, "category_id");
        const int remainingName = FieldIndex(remaining, "name");
        const int remainingCount = FieldIndex(remaining, "cnt");
        for (int row = 0; row < remaining.RecordCount(); ++row)
        {
            int colour = clNone;
            int count = 0;
            const QString tagName = remaining.RowValue(row, remainingName).toString();
            FindTagInChart(tagName, colour, count);
            // Only the colour comes from the cloud here; the count is the query's own cnt.
            arrRemainingTags << MakeTagRec(tagName, TColor(colour),
                                           remaining.RowValue(row, remainingCount).toInt(),
                                           remaining.RowValue(row, remainingId).toInt());
        }
        remaining.Close();
    }
    catch (const std::exception& error)
    {
        ReportTagsError(error);
    }
    // After an error this goes by the rows read before it; with none, the panel falls back to the
    // Add Tags button.
    FPanelHasTags = !tags.isEmpty();
    // The window's font measures the buttons here and in LayoutTagPanel, so a load and a resize
    // work from the same metrics.
    const QFontMetrics canvas(FView.font());
    if (!FPanelHasTags)
    {
        FreeTagButtons(pnlTags);
        pnlTags->SetCaption(QStringLiteral("NoTags"));
        ShowAddTagsButton();
        return;
    }
    HideAddTagsButton();
    SyncTagButtons(tags, pnlTags, &canvas,
                   [this](QObject* aSender) { ShowTagButtonMenu(aSender); });
}

void TContactViewTags::ShowAddTagsButton()
{
    cxBtnAddTags->setVisible(true);
    // Without a focused contact the button stays visible but cannot be clicked.
    cxBtnAddTags->setEnabled(FView.Cards().ContactFocused());
    // A margin of 2 pixels is left on each side: a panel of 100 by 40 gives a button of 96 by 36.
    cxBtnAddTags->setGeometry(2, 2, pnlTags->width() - 4, pnlTags->height() - 4);
}

void TContactViewTags::HideAddTagsButton()
{
    // ShowAddTagsButton sets all three of these again, so hiding needs no saved state.
    cxBtnAddTags->setVisible(false);
    cxBtnAddTags->setEnabled(false);
    cxBtnAddTags->setGeometry(0, 0, 1, 1);
}

void TContactViewTags::LayoutTagPanel()
{
    // The flag from the last load tells which of the two layouts the panel has; both depend on its
    // size.
    if (FPanelHasTags)
    {
        const QFontMetrics canvas(FView.font());
        ResizeTagPanel(pnlTags, &canvas);
    }
    else
        ShowAddTagsButton();
}

void TContactViewTags::cxBtnAddTagsClick()
{
    if (!FView.Active())
        return;
    // The menu's commands come back to the window as its tag message.
    BuildAddTagsMenu(
        popTags, pnlTags, cxILPopupTags,
        [this](QObject* aSender) { PostMenuItemCommand(&FView, qobject_cast<QAction*>(aSender)); },
        arrRemainingTags);
    // The button's position is relative to the panel, so the panel maps it to the screen. popup
    // returns at once, and the chosen command arrives later.
    popTags->popup(pnlTags->mapToGlobal(cxBtnAddTags->geometry().bottomLeft()));
}

void TContactViewTags::ShowTagButtonMenu(QObject* aSender)
{
    // A sender that is no tag button casts to null and opens no menu.
    auto* button = qobject_cast<TTagButton*>(aSender);
    if (!FView.Active() || !button)
        return;
    BuildTagButtonMenu(
        popTags, button, pnlTags,
        [this](QObject* aItem) { PostMenuItemCommand(&FView, qobject_cast<QAction*>(aItem)); },
        arrRemainingTags, cxILPopupTags);
    popTags->popup(pnlTags->mapToGlobal(button->geometry().bottomLeft()));
}

void TContactViewTags::WMTagMenuCommand(int aCommand, int aTagID)
{
    if (!FView.Active())
        return;
    switch (aCommand)
    {
    case TagCommandClearAll:
        // Clearing goes through ChangeTagLinks to share its error report and reload.
        ChangeTagLinks([this](int aContactID)
                       { TContactTags(FView.Data()->dbZubAbsolute).ClearTags(aContactID); });
        break;
    case TagCommandViewAll:
        EditContactTags();
        break;
    case TagCommandAddNew:
        AddNewTagToContact();
        break;
    case TagCommandToggle:
        ToggleContactTag(aTagID);
        break;
    default:
        break;
    }
}

void TContactViewTags::ToggleContactTag(int aTagID)
{
    // An id that is not among the remaining tags counts as carried: with 4 and 7 remaining,
    // toggling 7 adds a link and toggling 5 removes one. The list must therefore have been loaded
    // for the current contact.
    const bool carried = IndexOfTagID(arrRemainingTags, aTagID) < 0;
    ChangeTagLinks(
        [this, carried, aTagID](int aContactID)
        {
            TContactTags links(FView.Data()->dbZubAbsolute);
            if (carried)
                links.RemoveTag(aContactID, aTagID);
            else
                links.AddTag(aContactID, aTagID);
        });
}

void TContactViewTags::ChangeTagLinks(const std::function<void(int aContactID)>& aChange)
{
    // The id is read once, so the change and the reload concern the same contact.
    const int id = FView.CurrentContactID();
    if (id == -1 || !FView.Data())
        return;
    TABSTable& links = FView.Data()->tblContacCatCombo;
    // The catch below lets a failed change still reach EnableControls, which keeps the two calls
    // paired.
    links.DisableControls();
    try
    {
        aChange(id);
    }
    catch (const std::exception& error)
    {
        ReportTagsError(error);
    }
    links.EnableControls();
    // The cloud comes first: LoadContactTags looks up the new colours and counts in it.
    RefreshTagChart();
    LoadContactTags(id);
}

void TContactViewTags::AddNewTagToContact()
{
    // Read before the dialog opens, so the tag goes to the contact that was current then.
    const int id = FView.CurrentContactID();
    const QString name = ShowNewTagDialog();
    if (name.isEmpty() || !FView.Data())
        return;
    try
    {
        FView.Data()->AddNewTag(name, id);
    }
    catch (const std::exception& error)
    {
        ReportTagsError(error);
    }
    // Reloaded after an error too, so the display follows what the database holds.
    RefreshTagChart();
    LoadContactTags(id);
}

void TContactViewTags::EditContactTags()
{
    const int id = FView.CurrentContactID();
    bool refreshNeeded = false;
    // The dialog reports through refreshNeeded whether anything must be reloaded.
    ShowTagsDialog(*FView.Data(), id, refreshNeeded);
    if (!refreshNeeded)
        return;
    RefreshTagChart();
    LoadContactTags(id);
}
