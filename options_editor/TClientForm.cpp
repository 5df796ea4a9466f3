/*
 * Builds the options window as a stack of pages, one for each entry of kPages plus a title page,
 * and switches between them through navigation actions. The editors are handed to FFields with a
 * getter and a setter on the records of FData; LoadEditors fills them at the first show and
 * StoreEditors writes them back on closing. The command line, at the start or from a second
 * instance, decides which items show and which page opens. Closing checks the fields, stores the
 * editors, saves the lists and then stores the records on a worker thread, asking the user when
 * that fails.
 */
#include "TClientForm.h"

#include "EROException.h"
#include "SpecialFolders.h"
#include "TABSTable.h"
#include "TDatasetModel.h"
#include "TGridModel.h"
#include "TLookupDelegate.h"
#include "TMemData.h"
#include "TMemDataModel.h"
#include "TOptionPageBuilder.h"
#include "TQorApplication.h"
#include "TSkinChooser.h"
#include "TSkinPictures.h"
#include "TdmClient.h"
#include "TfrmShowError.h"
#include "ZubOptionsLibrary_Intf.h"
#include "uThemePictures.h"
#include "uZubConsts.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>

namespace
{
const QString kProgramFileName = QStringLiteral("QorOptionsView.exe");
const QString kSearchHint =
    QStringLiteral("Select a column and start typing for incremental search...");

// The navigation items, their actions and pages, in the order of the bar.
struct TPageInfo
{
    // Object name of the QAction. BuildNavigation drops its first three letters to name the
    // button, so it must keep a prefix of that length.
    const char* Action;
    const char* Caption; // of the item and its action
    // Object name of the page widget, and the stem for the names of its caption, close button and
    // group.
    const char* Page;
    const char* PageCaption;
    // Looked for in the command line by NamesAPage and ApplyPageSwitches.
    const char* Switch;
    bool General; // in the group "General", else "Manager"
    // Title of the group box that NewPage returns, into which the page's own groups go.
    const char* OuterGroup;
    const char* Picture; // of the item and the page, from the icon theme
};

// clang-format off
const TPageInfo kPages[] = {
    {"actGeneralCommon", "Common Options", "dxDockPanelGeneralCommon", "Common Options", "common", true, "Common Application Settings", "configure"},
    {"actGeneralCDR", "CDR Options", "dxDockPanelGeneralCDR", "CDR Options", "cdr", true, "Options for configuring CDR Access", "view-history"},
    {"actGeneralAsterisk", "Asterisk Options", "dxDockPanelGeneralAsterisk", "Asterisk Options", "asterisk", true, "Setting for Connecting to PBX", "network-server"},
    {"actManagerConnection", "Connection Options", "dxDockPanelManagerConnection", "Connection", "managerconn", false, "Setting for Connecting to Asterisk Manager", "network-connect"},
    {"actManagerDialPlan", "DialPlan Options", "dxDockPanelManagerDialPlan", "DialPlan", "dialplan", false, "DialPlan Settings", "internet-telephony"},
    {"actManagerPhones", "Phone Options", "dxDockPanelManagerPhones", "Phones", "phones", false, "Phone/Channel Settings", "phone"},
    {"actManagerTrunks", "Trunk Options", "dxDockPanelManagerTrunks", "Trunks", "trunks", false, "Settings for Trunks/Lines", "network-wired"},
    {"actManagerLocal", "Local Options", "dxDockPaneManagerLocal", "Local Options", "local", false, "Local/Regional Phone Number Prefixes", "go-home"},
    {"actManagerCountries", "Country Options", "dxDockPanelManagerCountries", "Countries", "countries", false, "Select Your Country", "network-workgroup"},
};
// clang-format on
enum TPageIndex
{
    // These values index kPages, FActions, FItems and FPages alike. A new page needs its row in
    // kPages, its value here and its Build call in the constructor at the same position, or an
    // action would open another page.
    piCommon,
    piCDR,
    piAsterisk,
    piConnection,
    piDialPlan,
    piPhones,
    piTrunks,
    piLocal,
    piCountries
};

// The three alternatives cover 250-255, 200-249 and 0-199, the last with optional leading zeros.
// "256" fails: the first two reject it, and the third can take only "25", leaving a 6 where a dot
// or the end must follow.
const QString kIPv4Part = QStringLiteral("(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)");

// The working directory belongs to the whole process, and relative file names are resolved against
// it. An empty program folder leaves it unchanged.
void MakeProgramFolderCurrent()
{
    const QString programDir = GetProgramDir();
    if (!programDir.isEmpty() && QDir::current() != QDir(programDir))
        QDir::setCurrent(programDir);
}

// Selects the whole text of the line edit it watches whenever that edit takes
// the focus, after the click that gave it has placed the caret.
class TSelectAllOnFocus : public QObject
{
public:
    // The edit is also the parent, so the filter is deleted together with the edit it watches.
    explicit TSelectAllOnFocus(QLineEdit* aEdit) : QObject(aEdit), FEdit(aEdit) {}

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        // The zero timer runs after the pending mouse event has been handled; selecting at once
        // would be undone by the caret placement. With FEdit as the context, the call is dropped
        // if the edit is gone by then.
        if (aWatched == FEdit && aEvent->type() == QEvent::FocusIn)
            QTimer::singleShot(0, FEdit, &QLineEdit::selectAll);
        // The event is only observed: returning true would keep the focus change from the edit
        // itself.
        return false;
    }

private:
    QLineEdit* FEdit;
};

// Runs aWork on a thread of its own; meanwhile the windows go on painting,
// and user input waits. What aWork raised is returned.
std::exception_ptr RunKeepingWindowsPainted(const std::function<void()>& aWork)
{
    // Written by the worker and read here only after wait() has returned, so it needs no lock. It
    // stays null when aWork ends normally.
    std::exception_ptr failure;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(
        [&]
        {
            try
            {
                // An exception that left the thread's function would end the program, so whatever
                // is thrown is caught here and carried over to the calling thread.
                aWork();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
        }));
    // The signal is emitted in the worker thread while the loop belongs to this one, so quit()
    // arrives as a queued call. Work that ends before exec() starts therefore still ends the loop.
    // The connection has to be made before start().
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Paint and timer events are handled here, so other code of this thread can run before the
    // work is done. User input is held back until a later loop takes it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The finished signal comes shortly before the thread has really ended, and a QThread must not
    // be destroyed while running.
    worker->wait();
    return failure;
}

// The navigation items' pictures are 16 pixels.
constexpr int kItemPictureSize = 16;
} // namespace

// Builds all widgets but loads no values: the skin list, the command line and the records' values
// wait for FormShow. The command line is only kept here until then.
TClientForm::TClientForm(TdmClient& aData, const QString& aCommandLine, QWidget* aParent)
    : QMainWindow(aParent), FData(aData), FInitialCommandLine(aCommandLine),
      FCommandLine(std::make_unique<TCommandLine>(kProgramFileName))
{
    setObjectName(QStringLiteral("ClientForm"));
    setProperty("windowClassName", MainFormClassName);
    setWindowTitle(QStringLiteral("Qor Options"));
    MakeProgramFolderCurrent();

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    auto* navigation = new QWidget(central);
    navigation->setObjectName(QStringLiteral("nbMain"));
    // At least 150 pixels, wider when the items' captions need it (fonts and
    // skins differ); it follows them when the skin changes.
    navigation->setMinimumWidth(150);
    navigation->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* navLayout = new QVBoxLayout(navigation);
    navLayout->setContentsMargins(0, 0, 0, 0);
    // Runs before any page exists. The actions look up FPages when they are triggered, not when
    // they are connected.
    BuildNavigation(navLayout);
    layout->addWidget(navigation);

    dxDockSiteMain = new QStackedWidget(central);
    dxDockSiteMain->setObjectName(QStringLiteral("dxDockSiteMain"));
    // The stretch factor gives the pages all the spare width; the navigation keeps its own.
    layout->addWidget(dxDockSiteMain, 1);
    setCentralWidget(central);

    // A stacked widget shows the first widget added to it, so the title page goes in first. This
    // also puts each option page one place further in the stack than in FPages, which is why pages
    // are selected by widget and not by index.
    BuildTitlePage();
    // NewPage appends to FPages, so these nine calls must keep the order of kPages.
    BuildCommonPage();
    BuildCDRPage();
    BuildAsteriskPage();
    BuildConnectionPage();
    BuildDialPlanPage();
    BuildPhonesPage();
    BuildTrunksPage();
    BuildLocalPage();
    BuildCountriesPage();
    // Connected after the pages are in, so that filling the stack is not reported as a change of
    // page.
    connect(dxDockSiteMain, &QStackedWidget::currentChanged, this,
            &TClientForm::dxDockSiteMainVisibleChanged);
    // The grids must have their models by now, since the rows and the selection model are watched.
    // The trunks grid has no button that depends on its row.
    ConnectRowButton(tvPhones, cxBtnSetDefaultPhoneChannel);
    ConnectRowButton(tvCities, cxBtnSetLocalPrefix);
    ConnectRowButton(tvCountries, cxBtnSelectCountry);
    // FFields reports a refused value through this handler, which gives it the same treatment as a
    // refusal found while closing.
    FFields.SetRefusalHandler([this](QLineEdit* aEditor, const QString& aMessage)
                              { RefuseField(aEditor, aMessage); });

    resize(873, 645);
    // Half the window is taken off the middle of the usable screen area. With 1920 x 1040 usable
    // pixels from (0, 0), the centre (959, 519) less the window's own centre (436, 322) puts the
    // corner at (523, 197).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// Defined here, where TSkinChooser is a complete type, as deleting the object behind FSkins
// requires.
TClientForm::~TClientForm() = default;

// FSkins comes into being in BuildCommonPage, so this can be called only once the constructor has
// got that far.
const QString& TClientForm::SkinName() const
{
    return FSkins->SkinName();
}

// Creates an action and a button for each row of kPages and appends them to FActions and FItems,
// so both lists share the index of the row.
void TClientForm::BuildNavigation(QVBoxLayout* aLayout)
{
    FActionGroup = new QActionGroup(this);
    // Checking one action unchecks the one before, so at most one item looks pressed.
    FActionGroup->setExclusive(true);
    nbgGeneral = new QGroupBox(QStringLiteral("General"));
    nbgGeneral->setObjectName(QStringLiteral("nbgGeneral"));
    nbgManager = new QGroupBox(QStringLiteral("Manager"));
    nbgManager->setObjectName(QStringLiteral("nbgManager"));
    auto* generalLayout = new QVBoxLayout(nbgGeneral);
    auto* managerLayout = new QVBoxLayout(nbgManager);
    for (int i = 0; i < int(std::size(kPages)); ++i)
    {
        const TPageInfo& info = kPages[i];
        auto* action = new QAction(QString::fromLatin1(info.Caption), this);
        action->setObjectName(QString::fromLatin1(info.Action));
        action->setIcon(
            QPixmap::fromImage(ThemePicture(QString::fromLatin1(info.Picture), kItemPictureSize)));
        action->setToolTip(action->text());
        action->setCheckable(true);
        FActionGroup->addAction(action);
        FActions << action;
        // The signal comes from a click or from trigger(), not from setChecked(); code that only
        // checks an action has to show its page itself. The index is captured by value, as the
        // loop variable is gone when the action runs.
        connect(action, &QAction::triggered, this,
                [this, i]
                {
                    // These three pages have a grid with a button that works on the current row,
                    // so opening them also brings that button up to date. The other pages are just
                    // shown.
                    if (i == piPhones)
                        actManagerPhonesExecute();
                    else if (i == piLocal)
                        actManagerLocalExecute();
                    else if (i == piCountries)
                        actManagerCountriesExecute();
                    else
                        ShowPage(FPages[i]);
                });
        auto* item = new QToolButton;
        // "actGeneralCDR" loses "act" and becomes "nbiGeneralCDR".
        item->setObjectName(QStringLiteral("nbi") + QString::fromLatin1(info.Action).mid(3));
        // The button takes its text, icon, tool tip and checked state from the action and triggers
        // it when clicked.
        item->setDefaultAction(action);
        item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        item->setIconSize(QSize(kItemPictureSize, kItemPictureSize));
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        item->setAutoRaise(true);
        FItems << item;
        (info.General ? generalLayout : managerLayout)->addWidget(item);
    }
    aLayout->addWidget(nbgGeneral);
    aLayout->addWidget(nbgManager);
    aLayout->addStretch(1);
}

// Makes the frame shared by the option pages: a caption bar with a close button above a titled
// group. It returns that inner group, not the page, so the "page" of the Build methods is the
// group. The new page is appended to FPages, so aPage must equal the number of pages made so far.
QWidget* TClientForm::NewPage(int aPage)
{
    const TPageInfo& info = kPages[aPage];
    const QString name = QString::fromLatin1(info.Page);
    // Made without a parent; the stack takes ownership when the page is added to it.
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* captionBar = new QHBoxLayout;
    auto* caption = new QLabel(QString::fromLatin1(info.PageCaption), page);
    caption->setObjectName(name + QStringLiteral("Caption"));
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    auto* close = new QToolButton(page);
    close->setObjectName(name + QStringLiteral("Close"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // One slot serves all pages: the page to close is the one on view, so the sender does not
    // matter.
    connect(close, &QToolButton::clicked, this, &TClientForm::dxDockPanelClose);
    captionBar->addWidget(caption, 1);
    captionBar->addWidget(close);
    layout->addLayout(captionBar);

    auto* outer = new QGroupBox(QString::fromLatin1(info.OuterGroup), page);
    outer->setObjectName(name + QStringLiteral("Group"));
    // The Build methods rely on this being a box layout when they cast page->layout() to
    // QBoxLayout to add a stretch or a hint.
    auto* outerLayout = new QVBoxLayout(outer);
    layout->addWidget(outer, 1);
    outerLayout->addWidget(FFields.PagePicture(outer, info.Picture));
    FPages << page;
    dxDockSiteMain->addWidget(page);
    return outer;
}

// Makes the page shown when no option page is open. It is not entered in FPages, having no action,
// no switch and no close button.
void TClientForm::BuildTitlePage()
{
    dxDockPanelNatpis = new QWidget;
    dxDockPanelNatpis->setObjectName(QStringLiteral("dxDockPanelNatpis"));
    auto* layout = new QVBoxLayout(dxDockPanelNatpis);
    auto* label = new QLabel(QStringLiteral("Choose your options"), dxDockPanelNatpis);
    label->setObjectName(QStringLiteral("lblChooseYourOptions"));
    QFont font = label->font();
    // Doubles the default size, for instance from 9 to 18 points, so the line follows the system
    // font.
    font.setPointSize(font.pointSize() * 2);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // Equal stretches above and below keep the text and the picture in the middle of the height.
    layout->addStretch(1);
    layout->addWidget(label);
    auto* picture = FFields.PagePicture(dxDockPanelNatpis, "preferences-system");
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    layout->addStretch(1);
    dxDockSiteMain->addWidget(dxDockPanelNatpis);
}

void TClientForm::BuildCommonPage()
{
    QWidget* page = NewPage(piCommon);
    // The lambdas capture the record itself, not this local name, so they remain valid after the
    // method returns. The record must live for as long as FFields may call them.
    TCommon& common = FData.Common();
    // The search bar setting is on this page but belongs to the manager record.
    TManager& manager = FData.Manager();

    QGroupBox* locations = FFields.NewGroup(page, "lcgLocations", "Locations:");
    FFields.TextEditor(
        locations, "cxEditAppDir", "Application Directory:", [&common] { return common.AppDir(); },
        [&common](const QString& v) { common.SetAppDir(v); }, true);
    FFields.TextEditor(
        locations, "cxEditDataDir", "Data Directory:", [&common] { return common.DataDir(); },
        [&common](const QString& v) { common.SetDataDir(v); }, true);

    QGroupBox* skins = FFields.NewGroup(page, "lcgSkins", "Dress Up in a New Skin");
    cxICBSkins = new QComboBox(skins);
    cxICBSkins->setObjectName(QStringLiteral("cxICBSkins"));
    cxICBSkins->setIconSize(TSkinPictures::PixelSize(TSkinPictures::spSmall));
    FFields.FormOf(skins)->addRow(QStringLiteral("Choose a Skin"), cxICBSkins);
    cxImageSkinPreview = new QLabel(skins);
    cxImageSkinPreview->setObjectName(QStringLiteral("cxImageSkinPreview"));
    cxImageSkinPreview->setFixedSize(TSkinPictures::PixelSize(TSkinPictures::spPreview));
    FFields.FormOf(skins)->addRow(cxImageSkinPreview);
    // The chooser works on both widgets, so it is made after them and before the signal below,
    // whose lambda uses it. The skin is not registered with FFields; LoadEditors and StoreEditors
    // handle it separately.
    FSkins = std::make_unique<TSkinChooser>(cxICBSkins, cxImageSkinPreview);
    connect(cxICBSkins, &QComboBox::currentIndexChanged, this,
            [this] { FSkins->cxICBSkinsPropertiesChange(); });

    QGroupBox* database = FFields.NewGroup(page, "lcgApplicationDatabase", "Application Database");
    FFields
        .TextEditor(
            database, "cxTEdDatabaseName",
            "Database Name: ", [&common] { return common.DatabaseName(); },
            [&common](const QString& v) { common.SetDatabaseName(v); })
        ->setReadOnly(true);
    // The group is hidden, but its editor is registered with FFields like the visible ones.
    database->setVisible(false);

    // Kept in a member because ApplyPageSwitches shows or hides this group apart from the rest of
    // the page.
    lcgSearchBar = FFields.NewGroup(page, "lcgSearchBar", "Search Bar");
    FFields.CheckEditor(
        lcgSearchBar, "cxCCBShowSearchBar", "Show SearchBar on Start",
        [&manager] { return manager.ShowSearchBarOnStart(); },
        [&manager](bool v) { manager.SetShowSearchBarOnStart(v); });

    QGroupBox* configuration = FFields.NewGroup(page, "lcgConfiguration", "Configuration");
    FFields.CheckEditor(
        configuration, "cxCCBSaveConfiguration", "Save Configuration",
        [&common] { return common.SaveConfiguration(); },
        [&common](bool v) { common.SetSaveConfiguration(v); });
    // The stretch takes the spare height, so the groups stay together at the top instead of
    // spreading over the page.
    static_cast<QBoxLayout*>(page->layout())->addStretch(1);
}

void TClientForm::BuildCDRPage()
{
    QWidget* page = NewPage(piCDR);
    TCDR& cdr = FData.CDR();

    // Two levels: the outer box names the kind of file, the inner one says where it is. The queue
    // group below is built the same way, so the two "Remote" groups can be told apart.
    QGroupBox* remote = FFields.NewGroup(FFields.NewContainerGroup(page, "lcgCDR", "CDR"),
                                         "lcgCDRRemote", "Remote");
    FFields.TextEditor(
        remote, "cxTECDRHostDir", "Directory", [&cdr] { return cdr.HostDir(); },
        [&cdr](const QString& v) { cdr.SetHostDir(v); });
    FFields.TextEditor(
        remote, "cdTECDRHostFileName", "File Name", [&cdr] { return cdr.HostFile(); },
        [&cdr](const QString& v) { cdr.SetHostFile(v); });

    QGroupBox* local = FFields.NewGroup(page, "lcgCDRLocal", "Local");
    FFields.TextEditor(
        local, "exTECDRLocalFileName", "File Name", [&cdr] { return cdr.LocalCDRFileName(); },
        [&cdr](const QString& v) { cdr.SetLocalCDRFileName(v); });
    // The value passes as a qint32, with no text conversion in these lambdas.
    FFields.NumberEditor(
        local, "cxMMECDRLastLine", "Last Parsed Line", [&cdr] { return cdr.LastLine(); },
        [&cdr](qint32 v) { cdr.SetLastLine(v); });
    // Both local fields are hidden from the user while keeping their getters and setters in
    // FFields.
    local->setVisible(false);

    QGroupBox* queue = FFields.NewGroup(FFields.NewContainerGroup(page, "lcgQueue", "QUEUE"),
                                        "lcgQueueRemote", "Remote");
    FFields.TextEditor(
        queue, "cxTECDRQueueHostDir", "Directory", [&cdr] { return cdr.HostQueueDir(); },
        [&cdr](const QString& v) { cdr.SetHostQueueDir(v); });
    FFields.TextEditor(
        queue, "cdTECDRQueueHostFileName", "File Name", [&cdr] { return cdr.HostQueueFile(); },
        [&cdr](const QString& v) { cdr.SetHostQueueFile(v); });
    static_cast<QBoxLayout*>(page->layout())->addStretch(1);
}

// The page offers two ways to name the host, by address or by name, with a check box for using the
// name. All three values are stored independently; none of the editors clears or disables another
// here.
void TClientForm::BuildAsteriskPage()
{
    QWidget* page = NewPage(piAsterisk);
    TAsterisk& asterisk = FData.Asterisk();

    QGroupBox* access = FFields.NewGroup(page, "lcgHostAccess", "Host Access");
    FFields.TextEditor(
        access, "cxTEAsteriskLogin", "Login", [&asterisk] { return asterisk.Login(); },
        [&asterisk](const QString& v) { asterisk.SetLogin(v); });
    // The echo mode changes only what is drawn. The getter and the setter still pass the text as
    // typed.
    FFields
        .TextEditor(
            access, "cxTEAsteriskPassword", "Password", [&asterisk] { return asterisk.Password(); },
            [&asterisk](const QString& v) { asterisk.SetPassword(v); })
        ->setEchoMode(QLineEdit::Password);

    QGroupBox* host = FFields.NewGroup(page, "lcgHost", "Host:");
    QLineEdit* address = FFields.TextEditor(
        host, "cxMEditHostIPAddress",
        "Host IP address:", [&asterisk] { return asterisk.HostIPAddress(); },
        [&asterisk](const QString& v) { asterisk.SetHostIPAddress(v); });
    const QString mask = QStringList(4, kIPv4Part).join(QStringLiteral("\\."));
    address->setValidator(new QRegularExpressionValidator(QRegularExpression(mask), address));
    // The validator lets a part of an address stay in the field ("10.0.0"),
    // which was stored as it was.
    FFields.RequireAcceptableInput(
        address, QStringLiteral("an IPv4 address: four numbers from 0 to 255 joined by dots, "
                                "such as 192.168.0.10"));
    // A complete address to begin with, replaced when LoadEditors fills the field from the record.
    address->setText(QStringLiteral("0.0.0.0"));
    // As a masked edit does, the field takes a new address typed over the
    // whole one from the first click; a further click places the caret.
    address->installEventFilter(new TSelectAllOnFocus(address));
    FFields.FormOf(host)->addRow(new QLabel(QStringLiteral("OR"), host));
    FFields.TextEditor(
        host, "cxMEditHostName", "Host Name:", [&asterisk] { return asterisk.HostName(); },
        [&asterisk](const QString& v) { asterisk.SetHostName(v); });
    FFields.CheckEditor(
        host, "cxCCBUseHostName", "Use Host Name", [&asterisk] { return asterisk.UseHostName(); },
        [&asterisk](bool v) { asterisk.SetUseHostName(v); });

    // Added before the second outer group, so the spare height stays inside the first one.
    static_cast<QBoxLayout*>(page->layout())->addStretch(1);
    // The page's second outer group.
    QGroupBox* common = FFields.NewOuterGroup(page, "lcgAsteriskCommon", "Common Settings");
    FFields.CheckEditor(
        common, "cxCCBConnectOnStart", "Connect on Start",
        [&asterisk] { return asterisk.ConnectOnStart(); },
        [&asterisk](bool v) { asterisk.SetConnectOnStart(v); });
}

// The login here is the manager record's own, separate from the one on the Asterisk page, although
// the captions are the same.
void TClientForm::BuildConnectionPage()
{
    QWidget* page = NewPage(piConnection);
    TManager& manager = FData.Manager();

    QGroupBox* login = FFields.NewGroup(page, "lcgManagerLogin", "Manager Login");
    FFields.TextEditor(
        login, "cxTEManagerLogin", "Login", [&manager] { return manager.Login(); },
        [&manager](const QString& v) { manager.SetLogin(v); });
    FFields
        .TextEditor(
            login, "cxTEManagerPassword", "Password", [&manager] { return manager.Password(); },
            [&manager](const QString& v) { manager.SetPassword(v); })
        ->setEchoMode(QLineEdit::Password);

    QGroupBox* connection = FFields.NewGroup(page, "lcgConnectionOptions", "Connection Options");
    FFields.NumberEditor(
        connection, "cxMEManagerPingInterval", "Ping Interval",
        [&manager] { return manager.PingInterval(); },
        [&manager](qint32 v) { manager.SetPingInterval(v); });
    static_cast<QBoxLayout*>(page->layout())->addStretch(1);
}

// All the fields of this page belong to the manager record; the groups only divide them on the
// screen.
void TClientForm::BuildDialPlanPage()
{
    QWidget* page = NewPage(piDialPlan);
    TManager& manager = FData.Manager();

    QGroupBox* outgoing = FFields.NewGroup(page, "lcgOutgoing", "Outgoing");
    FFields.TextEditor(
        outgoing, "cxTEManagerContext", "Context", [&manager] { return manager.OutgoingContext(); },
        [&manager](const QString& v) { manager.SetOutgoingContext(v); });
    FFields.TextEditor(
        outgoing, "cxTEManagerCallerID", "Caller ID",
        [&manager] { return manager.OutgoingCallerID(); },
        [&manager](const QString& v) { manager.SetOutgoingCallerID(v); });
    // The priority is kept as text, unlike the timeout below, so the editor passes on more than
    // digits.
    FFields.TextEditor(
        outgoing, "cxTEManagerPriority", "Priority",
        [&manager] { return manager.OutgoingPriority(); },
        [&manager](const QString& v) { manager.SetOutgoingPriority(v); });
    FFields.NumberEditor(
        outgoing, "cxMEManagerTimeout", "Timeout", [&manager] { return manager.OutgoingTimeout(); },
        [&manager](qint32 v) { manager.SetOutgoingTimeout(v); });

    QGroupBox* prefixes = FFields.NewGroup(page, "lcgPrefixes", "Prefixes");
    FFields.TextEditor(
        prefixes, "cxTEManagerPBXPrefix", "PBX", [&manager] { return manager.PBXPrefix(); },
        [&manager](const QString& v) { manager.SetPBXPrefix(v); });
    FFields.TextEditor(
        prefixes, "cxTEManagerInternatPrefix", "International",
        [&manager] { return manager.InternationalPrefix(); },
        [&manager](const QString& v) { manager.SetInternationalPrefix(v); });

    QGroupBox* other = FFields.NewGroup(page, "lcgOther", "Other");
    FFields.TextEditor(
        other, "cxTEManagerHistoryFileName", "History File Name",
        [&manager] { return manager.HistoryFileName(); },
        [&manager](const QString& v) { manager.SetHistoryFileName(v); });
    // Hidden as a group, with its editor still registered in FFields.
    other->setVisible(false);
    static_cast<QBoxLayout*>(page->layout())->addStretch(1);
}

// Lists the phone channels and lets one of them become the default. The grid edits the dataset
// through its model, while the file name and the default channel are fields of the manager record.
void TClientForm::BuildPhonesPage()
{
    QWidget* page = NewPage(piPhones);
    TManager& manager = FData.Manager();

    QGroupBox* file = FFields.NewGroup(page, "lcgPhonesFile", "File");
    FFields
        .TextEditor(
            file, "cxTEManagerPhonesFileName", "File Name",
            [&manager] { return manager.PhoneChannelsFileName(); },
            [&manager](const QString& v) { manager.SetPhoneChannelsFileName(v); })
        ->setReadOnly(true);

    // Each pair is a column heading and the dataset field below it. The field names are looked up
    // in the dataset, so only the headings may be reworded freely.
    FPhonesModel = new TMemDataModel(FData.dxMemDataPhones(),
                                     {{"No", "RecId"},
                                      {"Channel", "channel"},
                                      {"Name", "name"},
                                      {"Extension", "extension"},
                                      {"Active", "Active"}},
                                     this);
    tvPhones = FFields.NewGrid(page, "tvPhones", FPhonesModel, true);
    // Errors from the model appear as text in a line on the page, so a rejected edit opens no
    // dialog from here.
    connect(FPhonesModel, &TMemDataModel::ErrorOccurred,
            FFields.NewErrorLine(page, FPhonesModel, "tvPhonesError"), &QLabel::setText);

    QGroupBox* channel = FFields.NewGroup(page, "lcgPhonesChannel", "Channel");
    cxTEManagerPhoneChannel = FFields.TextEditor(
        channel, "cxTEManagerPhoneChannel", "Default Channel",
        [&manager] { return manager.DefaultPhoneChannel(); },
        [&manager](const QString& v) { manager.SetDefaultPhoneChannel(v); });
    // Cannot be typed in: the text comes from the record or, through the button, from a row of the
    // grid, so the user cannot enter a channel that is not listed.
    cxTEManagerPhoneChannel->setReadOnly(true);
    cxBtnSetDefaultPhoneChannel =
        new QPushButton(QStringLiteral("Set Selected As Default Phone Channel"), channel);
    cxBtnSetDefaultPhoneChannel->setObjectName(QStringLiteral("cxBtnSetDefaultPhoneChannel"));
    FFields.FormOf(channel)->addRow(cxBtnSetDefaultPhoneChannel);
    connect(cxBtnSetDefaultPhoneChannel, &QPushButton::clicked, this,
            &TClientForm::cxBtnSetDefaultPhoneChannelClick);
}

// Built like the phones page but without a default channel, so its action needs no more than
// ShowPage.
void TClientForm::BuildTrunksPage()
{
    QWidget* page = NewPage(piTrunks);
    TManager& manager = FData.Manager();

    QGroupBox* file = FFields.NewGroup(page, "lcgTrunksFile", "File");
    FFields
        .TextEditor(
            file, "cxTEManagerTrunksFileName", "File Name",
            [&manager] { return manager.TrunksFileName(); },
            [&manager](const QString& v) { manager.SetTrunksFileName(v); })
        ->setReadOnly(true);

    // Four columns instead of the five for phones: a trunk has no extension here.
    FTrunksModel = new TMemDataModel(
        FData.dxMemDataTrunks(),
        {{"No", "RecId"}, {"Channel", "channel"}, {"Name", "name"}, {"Active", "Active"}}, this);
    tvTrunks = FFields.NewGrid(page, "tvTrunks", FTrunksModel, true);
    connect(FTrunksModel, &TMemDataModel::ErrorOccurred,
            FFields.NewErrorLine(page, FTrunksModel, "tvTrunksError"), &QLabel::setText);
}

// Shows the cities with lookups for country and state, above them the prefix that can be typed or
// taken from the current row.
void TClientForm::BuildLocalPage()
{
    QWidget* page = NewPage(piLocal);
    TManager& manager = FData.Manager();

    QGroupBox* prefix = FFields.NewGroup(page, "lcgLocalPrefix", "Local Prefix");
    // Unlike the default channel and the country codes, this field stays open for typing, so a
    // prefix that is not in the list can be entered too.
    cxTEManagerLocalPrefix = FFields.TextEditor(
        prefix, "cxTEManagerLocalPrefix", "Prefix", [&manager] { return manager.LocalPrefix(); },
        [&manager](const QString& v) { manager.SetLocalPrefix(v); });
    cxBtnSetLocalPrefix =
        new QPushButton(QStringLiteral("Set Selected Local Prefix As Default"), prefix);
    cxBtnSetLocalPrefix->setObjectName(QStringLiteral("cxBtnSetLocalPrefix"));
    FFields.FormOf(prefix)->addRow(cxBtnSetLocalPrefix);
    connect(cxBtnSetLocalPrefix, &QPushButton::clicked, this,
            &TClientForm::cxBtnSetLocalPrefixClick);

    auto* hint = new QLabel(kSearchHint, page);
    hint->setObjectName(QStringLiteral("lblCitiesHint"));
    static_cast<QBoxLayout*>(page->layout())->addWidget(hint);
    // Two models in a chain: this one picks the fields of the table, and FCitiesModel puts
    // headings and lookups over them for the view.
    auto* cities = new TDatasetModel(FData.tblCities(), this);
    // The order matters twice: the headings below are matched by position, and the delegates name
    // columns 4 and 5, counted from zero. A column put in before country_id would need both
    // adjusted.
    cities->SetColumns(
        {"name", "phone_code", "licence_plates", "zip_code", "country_id", "state_area_id"});
    // The last two columns hold ids; the tables given with them supply what is shown in their
    // place.
    FCitiesModel = new TGridModel(cities,
                                  {{"City/Provider"},
                                   {"Phone Code"},
                                   {"Lic.Plates"},
                                   {"Zip Code"},
                                   {"Country", false, FData.tblCountries(), "flag_small"},
                                   {"State/Area", false, FData.tblStates()}},
                                  false, this);
    tvCities = FFields.NewGrid(page, "tvCities", FCitiesModel, true);
    connect(FCitiesModel, &TGridModel::ErrorOccurred,
            FFields.NewErrorLine(page, FCitiesModel, "tvCitiesError"), &QLabel::setText);
    // Typing searches (in the focused column); F2 or a double click edits.
    tvCities->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Column 4 is country_id. The delegate offers the countries by name with their small flag, so
    // the user picks a record and does not type an id.
    tvCities->setItemDelegateForColumn(
        4, new TLookupDelegate(FData.tblCountries(), "name", "flag_small", tvCities));
    // Column 5 is state_area_id, looked up by name with no picture field.
    tvCities->setItemDelegateForColumn(
        5, new TLookupDelegate(FData.tblStates(), "name", QString(), tvCities));
}

// Lists the countries with their flags. The button takes the phone code and the short code from
// the same row, so the two read-only fields stay a matching pair.
void TClientForm::BuildCountriesPage()
{
    QWidget* page = NewPage(piCountries);
    TManager& manager = FData.Manager();

    QGroupBox* code = FFields.NewGroup(page, "lcgCountryCode", "Code");
    cxTEManagerCountryCode = FFields.TextEditor(
        code, "cxTEManagerCountryCode", "Country Code",
        [&manager] { return manager.CountryCode(); },
        [&manager](const QString& v) { manager.SetCountryCode(v); });
    cxTEManagerCountryCode->setReadOnly(true);
    cxTEManagerCountryShortCode = FFields.TextEditor(
        code, "cxTEManagerCountryShortCode", "Country Short Code",
        [&manager] { return manager.CountryShortCode(); },
        [&manager](const QString& v) { manager.SetCountryShortCode(v); });
    cxTEManagerCountryShortCode->setReadOnly(true);
    cxBtnSelectCountry = new QPushButton(QStringLiteral("Set Selected Country As Yours"), code);
    cxBtnSelectCountry->setObjectName(QStringLiteral("cxBtnSelectCountry"));
    FFields.FormOf(code)->addRow(cxBtnSelectCountry);
    connect(cxBtnSelectCountry, &QPushButton::clicked, this, &TClientForm::cxBtnSelectCountryClick);

    auto* hint = new QLabel(kSearchHint, page);
    hint->setObjectName(QStringLiteral("lblCountriesHint"));
    static_cast<QBoxLayout*>(page->layout())->addWidget(hint);
    auto* countries = new TDatasetModel(FData.tblCountries(), this);
    // The five headings below are matched to these fields by position. The click handler asks for
    // "phone_code" and "short_code" by name, so those two must remain in the list.
    countries->SetColumns({"name", "phone_code", "short_code", "flag_big", "flag_small"});
    FCountriesModel = new TGridModel(
        countries,
        {{"Country"}, {"Phone Code"}, {"Short Code"}, {"Flag", true}, {"Small Flag", true}}, true,
        this);
    tvCountries = FFields.NewGrid(page, "tvCountries", FCountriesModel, false);
    // A row is as high as the flag in it; a name keeps to one line, its
    // column as wide as the longest.
    tvCountries->setWordWrap(false);
    tvCountries->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Heights follow the contents because the flags differ from a line of text in height.
    tvCountries->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// ---------------------------------------------------------------------------

void TClientForm::showEvent(QShowEvent* aEvent)
{
    QMainWindow::showEvent(aEvent);
    // A show event can come more than once, for instance when a minimized window is restored.
    // Running FormShow again would load the records over whatever the user has typed since.
    if (FShown)
        return;
    // Set before the call, so a show event raised while FormShow works does not start it again.
    FShown = true;
    FormShow();
}

// The skin list must be read before the box is filled from it and a skin applied. The editors come
// last; they are loaded even if the command line ends the program, because Terminate only posts
// the close.
void TClientForm::FormShow()
{
    HideAllPages();
    FSkins->ReadSkinList();
    FSkins->FillSkinsCombo();
    FSkins->ApplySkin(FData.Common().Skin());
    ApplyCommandLine();
    LoadEditors();
}

// A refused close leaves everything in place, so the user can go on editing and close later. The
// checks run from the cheapest to the final store, and nothing is written before the fields have
// passed.
void TClientForm::closeEvent(QCloseEvent* aEvent)
{
    // FTerminated means a close with nothing to save; FClosed means FormClose has already agreed.
    // Either way a repeated close event must not store again or put questions to the user.
    if (FTerminated || FClosed)
    {
        aEvent->accept();
        return;
    }
    // A second close while the first one stores waits for it.
    if (FStoring)
    {
        aEvent->ignore();
        return;
    }
    // A value a field cannot hold is not stored changed: the window stays
    // with the field for the user to mend.
    QString message;
    // The first argument of the message belongs to the field returned; a null pointer means that
    // no field objects.
    if (QLineEdit* refused = FFields.RefusedField(message))
    {
        aEvent->ignore();
        RefuseField(refused, message);
        return;
    }
    // Remains false when the user chooses to keep editing, so the next close goes through the
    // whole sequence again.
    FClosed = FormClose();
    if (FClosed)
        aEvent->accept();
    else
        aEvent->ignore();
}

// Returns whether the window may close, which is also true when the user gives up the changes. The
// editors have to reach the records before StoreRecords runs, as that works on FData and not on
// the widgets.
bool TClientForm::FormClose()
{
    MakeProgramFolderCurrent();
    StoreEditors();
    // Outside the loop, so a new attempt repeats only StoreRecords. The dialog's remark that the
    // phones and trunks lists are saved depends on this order.
    FData.SaveLists();
    for (;;)
    {
        // The store may be held by another program for a while: the window
        // keeps painting meanwhile, and takes no input.
        FStoring = true;
        // FData is used by the worker during this call, so code that runs from timers or paint
        // events in the meantime must leave the records alone.
        const std::exception_ptr failure =
            RunKeepingWindowsPainted([this] { FData.StoreRecords(); });
        // Cleared before the dialog opens, as no store is running while the user decides.
        FStoring = false;
        if (!failure)
            return true;
        QString reason;
        try
        {
            // Throwing it again in this thread is the way to get at the text, since an
            // exception_ptr cannot be read directly.
            std::rethrow_exception(failure);
        }
        catch (const std::exception& e)
        {
            reason = QString::fromUtf8(e.what());
        }
        catch (...)
        {
            reason = QStringLiteral("unknown error");
        }
        switch (AskAfterFailedStore(reason))
        {
        case TStoreAnswer::TryAgain:
            // Inside the switch this continues the for loop, so the records are stored anew.
            continue;
        case TStoreAnswer::CloseWithoutSaving:
            // The window closes although the last attempt failed; the changes in the records are
            // not stored.
            return true;
        case TStoreAnswer::KeepEditing:
            // The records already hold the new values, and the editors still show them. A later
            // close writes the editors to the records once more.
            return false;
        }
    }
}

// Reached from closeEvent and from the handler given to FFields, so the field may be on a page
// other than the visible one.
void TClientForm::RefuseField(QLineEdit* aEditor, const QString& aMessage)
{
    // The dialog comes before the focus is set, because a modal window takes the focus for itself.
    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Invalid Value"), aMessage);
    // Back to the field, on its page, with the refused text selected.
    for (int i = 0; i < FPages.size(); ++i)
    {
        // FPages and FActions share their index. Triggering the action, not just showing the page,
        // also marks the navigation item and updates a row button.
        if (FPages[i]->isAncestorOf(aEditor) && VisiblePage() != FPages[i])
            FActions[i]->trigger();
    }
    // The page has to be on view first: a widget on a hidden page only gets the focus once it is
    // shown.
    aEditor->setFocus(Qt::OtherFocusReason);
    aEditor->selectAll();
}

// Maps the three buttons to an answer. Every way out of the box other than the first two buttons
// ends as KeepEditing, so dismissing it loses nothing.
TClientForm::TStoreAnswer TClientForm::AskAfterFailedStore(const QString& aReason)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Saving Options"),
                    QStringLiteral("Cannot store the options: ") + aReason, QMessageBox::NoButton,
                    this);
    box.setObjectName(QStringLiteral("dlgStoreFailed"));
    box.setInformativeText(QStringLiteral(
        "Another program may be using the options store. Try again, or close without saving "
        "the changes (the phones and trunks lists are saved)."));
    QPushButton* retry = box.addButton(QStringLiteral("Try Again"), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Enter tries again and Escape keeps editing; discarding the changes takes a deliberate choice
    // of its button.
    box.setDefaultButton(retry);
    box.setEscapeButton(keep);
    box.exec();
    // The buttons are custom ones, so the answer is read from the button clicked and not from the
    // value exec() returns.
    if (box.clickedButton() == retry)
        return TStoreAnswer::TryAgain;
    if (box.clickedButton() == discard)
        return TStoreAnswer::CloseWithoutSaving;
    return TStoreAnswer::KeepEditing;
}

// Takes over the command line of a second start. Only the visible items and the open page change:
// the editors are not loaded again, so unsaved text survives. Other messages and an empty text are
// ignored, and the result is 0 in each case.
qint32 TClientForm::HandleInstanceMessage(const TInstanceMessage& aMessage)
{
    if (aMessage.Msg == WM_COMMAND_LINE && !aMessage.Text.isEmpty())
    {
        // Parsed into a temporary first, so FCommandLine keeps the old switches when the new ones
        // name no page. "cdr" passes and leaves only the CDR item; "searchbar" contains none of
        // the page switches and changes nothing.
        TCommandLine handed(kProgramFileName);
        handed.SetCommandLineStr(aMessage.Text);
        // A second start that names no page ("searchbar" alone, a mistyped
        // switch, "--help") leaves this window and its edits as they are;
        // ending the editor here lost every change typed in it.
        if (NamesAPage(handed))
        {
            FCommandLine->SetCommandLineStr(aMessage.Text);
            ApplyPageSwitches();
        }
    }
    // No second instance is allowed.
    return 0;
}

// Unlike a command line handed over later, this one is not tested with NamesAPage first, so
// starting with switches that name no page ends the program.
void TClientForm::ApplyCommandLine()
{
    FCommandLine->SetCommandLineStr(FInitialCommandLine);
    ApplyPageSwitches();
}

bool TClientForm::NamesAPage(const TCommandLine& aCommandLine)
{
    // No parameters at all stands for all pages, the same rule as in ApplyPageSwitches. The two
    // must agree, or a handed command line could reach Terminate.
    if (aCommandLine.ParamCount() == 0)
        return true;
    for (const TPageInfo& page : kPages)
        if (aCommandLine.HasParam(QString::fromLatin1(page.Switch)))
            return true;
    return false;
}

// Shows what the switches ask for and opens a page. "cdr searchbar" leaves only the CDR item,
// hides the search bar group because "common" is absent, and opens the Common page since the
// General group is in use. "phones" shows only the Manager group and opens the title page.
void TClientForm::ApplyPageSwitches()
{
    const bool all = FCommandLine->ParamCount() == 0;
    bool general = false;
    bool manager = false;
    bool common = false;
    for (int i = 0; i < int(std::size(kPages)); ++i)
    {
        // A substring test: a parameter that merely contains the switch counts.
        const bool visible = all || FCommandLine->HasParam(QString::fromLatin1(kPages[i].Switch));
        // The button does not take its visibility from its action, so both are set.
        FItems[i]->setVisible(visible);
        FActions[i]->setVisible(visible);
        (kPages[i].General ? general : manager) |= visible;
        if (i == piCommon)
            common = visible;
    }
    // The group needs both switches, "common" and "searchbar", unless everything is shown.
    // "common" alone opens the page without it.
    lcgSearchBar->setVisible(all ||
                             (common && FCommandLine->HasParam(QStringLiteral("searchbar"))));
    nbgGeneral->setVisible(general);
    nbgManager->setVisible(manager);
    // With both groups empty there would be nothing to navigate to, so the program ends.
    if (!general && !manager)
    {
        Terminate();
        return;
    }
    if (general)
    {
        // The Common page opens even when its item is hidden.
        FActions[piCommon]->setChecked(true);
        // Checking the action above does not emit triggered, so the page has to be shown
        // explicitly.
        ShowPage(FPages[piCommon]);
    }
    else
        ShowPage(dxDockPanelNatpis);
}

// Ends the program without storing. It can be called while the window is still being shown, so the
// window is not closed within this call.
void TClientForm::Terminate()
{
    // Must be set before the close event arrives, as closeEvent reads it to skip the field check
    // and the store.
    FTerminated = true;
    // The application may be of another type or absent, in which case closing the window has to be
    // enough.
    if (QorApp())
        QorApp()->Terminate();
    // Runs once control is back in the event loop, after FormShow has finished. The timer is
    // dropped if the window is destroyed before that.
    QTimer::singleShot(0, this, [this] { close(); });
}

void TClientForm::HideAllPages()
{
    dxDockSiteMain->setCurrentWidget(dxDockPanelNatpis);
}

// Goes through the title page, so even a page already on view is left and entered again. aPage
// must have been added to the stack, or the title page would stay.
void TClientForm::ShowPage(QWidget* aPage)
{
    HideAllPages();
    dxDockSiteMain->setCurrentWidget(aPage);
}

// Can also return the title page, which is not in FPages.
QWidget* TClientForm::VisiblePage() const
{
    return dxDockSiteMain->currentWidget();
}

bool TClientForm::NoPageVisible() const
{
    return dxDockSiteMain->currentWidget() == dxDockPanelNatpis;
}

void TClientForm::actManagerPhonesExecute()
{
    ShowPage(FPages[piPhones]);
    // Needed at each opening because rows may have arrived or gone while the page was hidden.
    FollowCurrentRow(tvPhones, cxBtnSetDefaultPhoneChannel);
}

void TClientForm::actManagerLocalExecute()
{
    ShowPage(FPages[piLocal]);
    FollowCurrentRow(tvCities, cxBtnSetLocalPrefix);
}

void TClientForm::actManagerCountriesExecute()
{
    ShowPage(FPages[piCountries]);
    FollowCurrentRow(tvCountries, cxBtnSelectCountry);
}

// Keeps one rule: the button is enabled exactly while the grid has a current row. An empty grid
// leaves it disabled; the first rows to arrive make row 0 current and enable it.
void TClientForm::FollowCurrentRow(QTableView* aGrid, QPushButton* aButton)
{
    // The grid opened with no current row, so the enabled button did nothing
    // until a row was clicked: the first row is current once there is one.
    QAbstractItemModel* model = aGrid->model();
    // An existing choice is left alone. Setting the index emits currentChanged, which calls this
    // method again through ConnectRowButton; that inner call finds a valid index and goes no
    // deeper.
    if (!aGrid->currentIndex().isValid() && model->rowCount() > 0)
        aGrid->setCurrentIndex(model->index(0, 0));
    aButton->setEnabled(aGrid->currentIndex().isValid());
}

// Keeps the button up to date for as long as both widgets exist. Call it after the grid has its
// model: setting another one later would give the view a new selection model that is not watched
// here.
void TClientForm::ConnectRowButton(QTableView* aGrid, QPushButton* aButton)
{
    // The button is the context of the connections below, so they end when it is deleted. The grid
    // is captured as a plain pointer and must live as long.
    const auto follow = [this, aGrid, aButton] { FollowCurrentRow(aGrid, aButton); };
    QAbstractItemModel* model = aGrid->model();
    // Queued: the view takes in the change of rows first.
    connect(model, &QAbstractItemModel::rowsInserted, aButton, follow, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, aButton, follow, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::modelReset, aButton, follow, Qt::QueuedConnection);
    // Direct, unlike the others: the view has already changed its current index when this signal
    // comes.
    connect(aGrid->selectionModel(), &QItemSelectionModel::currentChanged, aButton, follow);
}

void TClientForm::dxDockPanelClose()
{
    // The title page replaces the closed one; the page itself and the text in its editors are
    // kept.
    ShowPage(dxDockPanelNatpis);
    // Otherwise the item would look pressed with its page closed. Triggering the checked action of
    // an exclusive group cannot uncheck it, but setChecked can.
    if (QAction* checked = FActionGroup->checkedAction())
        checked->setChecked(false);
    MakeProgramFolderCurrent();
}

void TClientForm::dxDockSiteMainVisibleChanged()
{
    // The title page shows exactly when no option page does; with a stack
    // of pages that holds by construction.
}

void TClientForm::cxBtnSelectCountryClick()
{
    const QModelIndex current = tvCountries->currentIndex();
    // The button is normally disabled without a current row; this also covers a click that comes
    // before a queued update has disabled it.
    if (!current.isValid())
        return;
    // Only the editors change here. The record gets the codes from StoreEditors when the window
    // closes, so leaving without saving drops them.
    cxTEManagerCountryCode->setText(FCountriesModel->Value(current.row(), "phone_code").toString());
    cxTEManagerCountryShortCode->setText(
        FCountriesModel->Value(current.row(), "short_code").toString());
}

void TClientForm::cxBtnSetLocalPrefixClick()
{
    const QModelIndex current = tvCities->currentIndex();
    if (!current.isValid())
        return;
    // Replaces whatever was typed in the prefix field, and the user can still change the result.
    cxTEManagerLocalPrefix->setText(FCitiesModel->Value(current.row(), "phone_code").toString());
}

void TClientForm::cxBtnSetDefaultPhoneChannelClick()
{
    const QModelIndex current = tvPhones->currentIndex();
    if (!current.isValid())
        return;
    // Reads the dataset directly with the row number of the grid, while the other two handlers ask
    // their grid model. It therefore needs FPhonesModel to keep its rows in the order of the
    // dataset.
    cxTEManagerPhoneChannel->setText(
        FData.dxMemDataPhones()->Value(current.row(), "channel").toString());
}

// ---------------------------------------------------------------------------
void TClientForm::LoadEditors()
{
    // The box gets the skin from the record here, apart from the fields, because it is driven by
    // FSkins.
    FSkins->ShowStoredSkin(FData.Common().Skin());
    FFields.LoadFields();
}

// The counterpart of LoadEditors. It changes only the records in memory; writing them out is left
// to FData.StoreRecords in FormClose.
void TClientForm::StoreEditors()
{
    FData.Common().SetSkin(FSkins->SkinName());
    FFields.StoreFields();
}
