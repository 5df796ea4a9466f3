/*
 * Builds the note window and ties its ribbon to one rich-text editor in both directions. Caret and
 * format signals run dbRVNoteCurTextStyleChanged, which copies the editor's formatting into the
 * boxes and actions; a choice in a box runs its handler, which formats the selection and gives the
 * focus back to the text. The flags UpdatingCombos and FSetting... keep the first direction from
 * setting off the second. Construction has a fixed order: editor, then actions, then the ribbon,
 * whose buttons look their actions up by name. ShowEditNoteEx stores the dataset and field, and
 * FormShow binds the editor to them each time the window is shown.
 */
#include "TfrmEditNote.h"

#include "TDBRichViewEdit.h"
#include "TRichEditActions.h"
#include "TfrmColors.h"
#include "TfrmShowError.h"
#include "uCommandPictures.h"
#include "uFileDialogFolder.h"
#include "uNetItemLink.h"
#include "uPrintDocument.h"
#include "uRichViewGnostIce.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <algorithm>

namespace
{
// The upper limit for a size typed into the size box; anything above it is refused with a beep.
constexpr int FontSizeMax = TRichEditActions::FontSizeMax;

// Only suggestions: the box is editable, so a size between these, such as 13, can be typed.
const char* const FontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                 "20", "22", "24", "26", "28", "36", "48", "72"};

// A colour of the drop-down lists with the name shown beside its swatch.
struct TNamedColor
{
    const char* Name;
    TColor Color;
};
// The values keep red in the lowest byte and blue in the highest, the reverse of the usual web
// order: Red is 0x0000FF, Blue is 0xFF0000 and Maroon, a half red, is 0x000080.
const TNamedColor BoxColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF}};

// The frame is drawn 13 wide and high because drawRect outlines one pixel more than the size
// given, so it lies exactly on the edge of the 14 by 14 swatch. The grey line keeps White visible
// on a white list.
QIcon ColorIcon(TColor aColor)
{
    QPixmap swatch(14, 14);
    swatch.fill(TColorToQColor(aColor));
    QPainter painter(&swatch);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(swatch);
}

// The colour goes in as the item's user data, which is where BoxColor reads it and where findData
// looks for it. A colour added in another way would not be found again.
void AddColor(QComboBox* aBox, const QString& aName, TColor aColor)
{
    aBox->addItem(ColorIcon(aColor), aName, aColor);
}

QComboBox* CreateColorBox(const QString& aName, int aWidth, QWidget* aParent)
{
    auto* box = new QComboBox(aParent);
    box->setObjectName(aName);
    box->setFixedWidth(aWidth);
    for (const TNamedColor& color : BoxColors)
        AddColor(box, color.Name, color.Color);
    // Qt selects the first item added to an empty box, which would show Black as chosen, so the
    // choice is taken back.
    box->setCurrentIndex(-1);
    return box;
}

// The box's colour; clNone when none is chosen.
TColor BoxColor(const QComboBox* aBox)
{
    return aBox->currentIndex() < 0 ? clNone : TColor(aBox->currentData().toInt());
}

// Shows aColor in aBox (nothing chosen when it is not in the list).
void SetBoxColor(QComboBox* aBox, TColor aColor)
{
    aBox->setCurrentIndex(aColor == clNone ? -1 : aBox->findData(aColor));
}

// A web address that a typed separator closes.
const QRegularExpression& WebAddress()
{
    // The pattern must cover the whole word and wants at least one more character after the
    // prefix, so a bare "mailto:" is no address. Upper and lower case count the same. Being
    // static, it is compiled once.
    static const QRegularExpression address(
        QStringLiteral("^(?:(?:https?|ftp|file)://|www\\.|mailto:)\\S+$"),
        QRegularExpression::CaseInsensitiveOption);
    return address;
}
} // namespace

TfrmEditNote::TfrmEditNote(const TScreenTipRepository* aTips, QWidget* aParent)
    : QWidget(aParent, Qt::Window), FTips(aTips)
{
    setObjectName("frmEditNote");
    setWindowTitle("Edit Note");
    setMinimumWidth(328);

    // These three are replaceable functions, and the rest of the window reaches the colour dialog,
    // the desktop and the beep only through them. They must never be empty, since they are called
    // without a test.
    OnSelectColor = [](TColor aColor) { return ShowColorDialog(aColor); };
    OnOpenLink = [](const QUrl& aUrl) { QDesktopServices::openUrl(aUrl); };
    OnBeep = [] { QApplication::beep(); };

    dbRVNote = new TDBRichViewEdit(this);
    dbRVNote->setObjectName("dbRVNote");
    dbRVNote->setAcceptRichText(true);
    // New notes start in the normal text style.
    dbRVNote->document()->setDefaultFont(QFont("Arial", 10));
    // Two filters are needed because Qt delivers key presses to the editor itself but mouse events
    // to its viewport.
    dbRVNote->installEventFilter(this);
    dbRVNote->viewport()->installEventFilter(this);

    sdExport = CreateExportDialog(this);
    sdExport->setObjectName("sdExport");
    RVHNotes.setDocumentMargin(0);

    CreateActions();
    CreateRibbon();
    // Both signals are needed: moving the caret to a paragraph with another background or
    // alignment need not change the character format, and changing the format in place does not
    // move the caret.
    connect(dbRVNote, &QTextEdit::currentCharFormatChanged, this,
            &TfrmEditNote::dbRVNoteCurTextStyleChanged);
    connect(dbRVNote, &QTextEdit::cursorPositionChanged, this,
            &TfrmEditNote::dbRVNoteCurTextStyleChanged);

    cxButton1 = new QPushButton("OK", this);
    cxButton1->setObjectName("cxButton1");
    connect(cxButton1, &QPushButton::clicked, this, &TfrmEditNote::cxButton1Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    auto* strip = new QWidget(this);
    strip->setObjectName("pnlButtons");
    strip->setFixedHeight(40);
    strip->setLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dxRibbon);
    layout->addWidget(dbRVNote, 1);
    layout->addWidget(strip);
    // The first size shows the whole ribbon, where the screen has room.
    int ribbon = 0;
    // The scroll area's own size hint says little about its contents, so the widget inside each
    // tab is measured and the widest one counts. With a ribbon of 900 on a screen 1920 wide the
    // window gets 908; on a screen 800 wide it gets 784. It never starts narrower than 640.
    for (int i = 0; i < dxRibbon->count(); ++i)
        if (const auto* scroller = qobject_cast<const QScrollArea*>(dxRibbon->widget(i)))
            ribbon = std::max(ribbon, scroller->widget()->sizeHint().width());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - 16 : ribbon;
    resize(std::max(640, std::min(ribbon + 8, room)), 480);

    ClearUpdateFlags();
}

TfrmEditNote::~TfrmEditNote()
{
    // The shared commands go first: they follow the editor.
    delete FEditActions;
    // dbRVNoteCurTextStyleChanged tests this pointer, so a caret signal raised while the editor is
    // unbound below does not reach the deleted commands.
    FEditActions = nullptr;
    // The editor lets go of the dataset before either goes away.
    dbRVNote->SetDataBinding(nullptr, QString());
    // The dataset belongs to the caller; only the reference to it is dropped here.
    FDataSource = nullptr;
    FFieldName.clear();
}

// Finds the shared editing commands as well as the window's own. It searches with find, because
// the map's index operator would add an empty entry for an unknown name.
QAction* TfrmEditNote::Action(const QString& aName) const
{
    const auto it = FActions.find(aName);
    return it == FActions.end() ? nullptr : it->second;
}

// Binds a method of this window to a named action and registers it in FActions. The shortcut works
// in the whole window, so it also acts while the focus is in a ribbon box. MakeAction reports an
// error thrown by the method.
QAction* TfrmEditNote::AddAction(const QString& aName, const QString& aCaption, const QString& aTip,
                                 const QKeySequence& aShortcut, int aPicture,
                                 void (TfrmEditNote::*aExecute)())
{
    QAction* action = TRichEditActions::MakeAction(this, Qt::WindowShortcut, aName, aCaption, aTip,
                                                   FTips, aShortcut, aPicture,
                                                   [this, aExecute] { (this->*aExecute)(); });
    FActions[aName] = action;
    return action;
}

void TfrmEditNote::CreateActions()
{
    using R = TRichEditActions;
    // Every shared command except raCharCase is made here. Select All and the two font size steps
    // get no button in CreateRibbon.
    const QList<R::TCommand> editing = {R::raCut,
                                        R::raCopy,
                                        R::raPaste,
                                        R::raUndo,
                                        R::raRedo,
                                        R::raBold,
                                        R::raItalic,
                                        R::raUnderline,
                                        R::raSuperscript,
                                        R::raSubscript,
                                        R::raStrikeOut,
                                        R::raOverline,
                                        R::raShowSpecialCharacters,
                                        R::raAlignLeft,
                                        R::raAlignRight,
                                        R::raJustify,
                                        R::raAlignCenter,
                                        R::raBullets,
                                        R::raNumbering,
                                        R::raIndentInc,
                                        R::raIndentDec,
                                        R::raInsertPicture,
                                        R::raInsertHLine,
                                        R::raSelectAll,
                                        R::raFontGrow,
                                        R::raFontShrink};
    FEditActions = new TRichEditActions(dbRVNote, editing, this, Qt::WindowShortcut, FTips);
    // The shared actions enter the same map under their object names, so a ribbon button need not
    // know which of the two kinds it shows.
    for (QAction* action : FEditActions->Actions())
        FActions[action->objectName()] = action;

    using F = TfrmEditNote;
    AddAction("rvActionPageSetup", "Pa&ge Setup...", "stNotesPageSetup", {}, cpPageSetup,
              &F::rvActionPageSetupExecute);
    AddAction("rvActionPrintPreview", "P&rint Preview...", "stNotesPrintPreview", {},
              cpPrintPreview, &F::rvActionPrintPreviewExecute);
    AddAction("rvActionPrint", "&Print...", "stNotesPrint", QKeySequence("Ctrl+P"), cpPrint,
              &F::rvActionPrintExecute);
    AddAction("rvActionQuickPrint", "Quick &Print", "stNotesPrintQuick", {}, cpQuickPrint,
              &F::rvActionQuickPrintExecute);
    AddAction("rvActionExportPDF", "To PDF", "stNotesExportPDF", {}, cpExportPDF,
              &F::rvActionExportPDFExecute);
    AddAction("rvActionExportRTF", "To RTF", "stNotesExportRTF", {}, cpExportRTF,
              &F::rvActionExportRTFExecute);
    AddAction("rvActionExportHTML", "To HTML", "stNotesExportHTML", {}, cpExportHTML,
              &F::rvActionExportHTMLExecute);
    // Without a ribbon item.
    AddAction("rvActionSave", "&Save", {}, QKeySequence("Ctrl+S"), cpSave, &F::rvActionSaveExecute);
    AddAction("rvActionFind", "&Find...", {}, QKeySequence("Ctrl+F"), cpFind,
              &F::rvActionFindExecute);
    AddAction("rvActionFindNext", "Find &Next", {}, QKeySequence("F3"), cpFindNext,
              &F::rvActionFindNextExecute);
    AddAction("rvActionReplace", "&Replace...", {}, QKeySequence("Ctrl+H"), cpReplace,
              &F::rvActionReplaceExecute);
    AddAction("rvActionFonts", "&Font...", "stFont", {}, cpFont, &F::rvActionFontsExecute);
    AddAction("rvActionFontBackColor", "Text &Background Color...", {}, {}, cpTextBackColor,
              &F::rvActionFontBackColorExecute);
    AddAction("rvActionInsertHyperlink", "Hypertext &Link...", "stHypertext", {}, cpHyperlink,
              &F::rvActionInsertHyperlinkExecute);
    AddAction("rvActionInsertSymbol", "&Symbol...", {}, {}, cpSymbol,
              &F::rvActionInsertSymbolExecute);
}

// Three local helpers share the variables tab, groups and items. They must be called from the
// outside in: newTab sets the tab and its row of groups, newGroup adds a group to that row, and
// button adds to the latest group.
void TfrmEditNote::CreateRibbon()
{
    dxRibbon = new QTabWidget(this);
    dxRibbon->setObjectName("dxRibbon");
    QWidget* tab = nullptr;
    QHBoxLayout* groups = nullptr;
    // Starts a new tab, which later groups go into. The tab widget holds the scroll area, not the
    // tab itself, which is why the constructor has to look inside the scroller to measure it.
    const auto newTab = [&](const QString& aName, const QString& aCaption)
    {
        tab = new QWidget;
        tab->setObjectName(aName);
        groups = new QHBoxLayout(tab);
        groups->setContentsMargins(2, 2, 2, 2);
        // A narrow window scrolls the groups instead of crushing their buttons.
        auto* scroller = new QScrollArea(dxRibbon);
        scroller->setObjectName(aName + "Scroller");
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A click on a button of the ribbon must leave the focus in the text,
        // not pass it up to the area around the buttons.
        scroller->setFocusPolicy(Qt::NoFocus);
        scroller->setWidget(tab);
        dxRibbon->addTab(scroller, aCaption);
    };
    QHBoxLayout* items = nullptr;
    const auto newGroup = [&](const QString& aName, const QString& aCaption)
    {
        auto* group = new QGroupBox(aCaption, tab);
        group->setObjectName(aName);
        items = new QHBoxLayout(group);
        items->setContentsMargins(2, 2, 2, 2);
        items->setSpacing(1);
        groups->addWidget(group);
    };
    // The action must already be in FActions under this name. As the default action it gives the
    // button its text, picture, tool tip, checked and enabled state, so UpdateState need not know
    // the buttons. The object name swaps the prefix: rvActionFontBold becomes dxBtnFontBold.
    const auto button = [&](const QString& aAction)
    {
        // The parent widget of the layout is the group box, which thereby owns the button.
        auto* item = new QToolButton(items->parentWidget());
        item->setObjectName("dxBtn" + aAction.mid(QStringLiteral("rvAction").size()));
        item->setDefaultAction(Action(aAction));
        item->setAutoRaise(true);
        item->setFocusPolicy(Qt::NoFocus);
        items->addWidget(item);
    };

    newTab("dxRibbonTabFile", "File");
    newGroup("dxBarEdit", "Edit");
    for (const char* name :
         {"rvActionCut", "rvActionCopy", "rvActionPaste", "rvActionUndo", "rvActionRedo"})
        button(name);
    newGroup("dxBarText", "Text");
    dxBarFontNames = new QFontComboBox(items->parentWidget());
    dxBarFontNames->setObjectName("dxBarFontNames");
    dxBarFontNames->setFixedWidth(121);
    // The box starts without a font; the first update from the caret fills it in.
    dxBarFontNames->setCurrentIndex(-1);
    items->addWidget(dxBarFontNames);
    dxBarComboFontSize = new QComboBox(items->parentWidget());
    dxBarComboFontSize->setObjectName("dxBarComboFontSize");
    dxBarComboFontSize->setEditable(true);
    // Without this, Enter on a typed size would add that size to the list.
    dxBarComboFontSize->setInsertPolicy(QComboBox::NoInsert);
    dxBarComboFontSize->setFixedWidth(120);
    dxBarComboFontSize->setToolTip("  Size   ");
    for (const char* size : FontSizes)
        dxBarComboFontSize->addItem(size);
    items->addWidget(dxBarComboFontSize);
    cxBarFontColor = CreateColorBox("cxBarFontColor", 119, items->parentWidget());
    cxBarFontColor->setToolTip("&Color   ");
    items->addWidget(cxBarFontColor);
    cxBarFontColorCustom = new QToolButton(items->parentWidget());
    cxBarFontColorCustom->setObjectName("cxBarFontColorCustom");
    cxBarFontColorCustom->setText("...");
    cxBarFontColorCustom->setFocusPolicy(Qt::NoFocus);
    items->addWidget(cxBarFontColorCustom);
    newGroup("dxBarStyle", "Style");
    for (const char* name : {"rvActionFontBold", "rvActionFontItalic", "rvActionFontUnderline",
                             "rvActionSuperscript", "rvActionSubscript", "rvActionFontStrikeOut",
                             "rvActionFontOverline", "rvActionShowSpecialCharacters"})
        button(name);
    newGroup("dxBarLayout", "Layout");
    for (const char* name :
         {"rvActionAlignLeft", "rvActionAlignRight", "rvActionJustify", "rvActionAlignCenter"})
        button(name);
    newGroup("dxBarParagraph", "Paragraph");
    for (const char* name :
         {"rvActionParaBullets", "rvActionParaNumbering", "rvActionIndentInc", "rvActionIndentDec"})
        button(name);
    cxBarParaColor = CreateColorBox("cxBarParaColor", 54, items->parentWidget());
    items->addWidget(cxBarParaColor);
    cxBarParaColorCustom = new QToolButton(items->parentWidget());
    cxBarParaColorCustom->setObjectName("cxBarParaColorCustom");
    cxBarParaColorCustom->setText("...");
    cxBarParaColorCustom->setFocusPolicy(Qt::NoFocus);
    items->addWidget(cxBarParaColorCustom);
    // The stretch takes the spare width, so the groups stay together at the left.
    groups->addStretch();
    // Cleared so that nothing for the next tab can land in the last group of this one; newGroup
    // must come first.
    items = nullptr;

    newTab("dxRibbonTabInsert", "Insert");
    newGroup("dxBarInsert", "Insert");
    button("rvActionInsertPicture");
    button("rvActionInsertHLine");
    groups->addStretch();
    items = nullptr;

    newTab("dxRibbonTabPrint", "Print");
    newGroup("dxBarSetup", "Setup");
    button("rvActionPageSetup");
    button("rvActionPrintPreview");
    newGroup("dxBarPrint", "Print");
    button("rvActionPrint");
    button("rvActionQuickPrint");
    newGroup("dxBarExport", "Export");
    for (const char* name : {"rvActionExportPDF", "rvActionExportRTF", "rvActionExportHTML"})
        button(name);
    groups->addStretch();

    // The handlers are connected only now because filling the boxes changes their current item,
    // which would otherwise format the text.
    connect(dxBarFontNames, &QFontComboBox::currentFontChanged, this,
            &TfrmEditNote::dxBarFontNamesChange);
    // A size picked from the list arrives through activated; a typed one arrives when Enter is
    // pressed or the box loses the focus, through the line edit below.
    connect(dxBarComboFontSize, &QComboBox::activated, this,
            &TfrmEditNote::dxBarComboFontSizeChange);
    connect(dxBarComboFontSize->lineEdit(), &QLineEdit::editingFinished, this,
            &TfrmEditNote::dxBarComboFontSizeChange);
    // Unlike activated, currentIndexChanged also fires when code sets the index. SelectCustomColor
    // relies on that to apply its colour, and the FSetting... flags exist to hold it back during
    // an update from the caret.
    connect(cxBarFontColor, &QComboBox::currentIndexChanged, this, &TfrmEditNote::ApplyFontColor);
    connect(cxBarParaColor, &QComboBox::currentIndexChanged, this, &TfrmEditNote::ApplyParaColor);
    connect(cxBarFontColorCustom, &QToolButton::clicked, this,
            &TfrmEditNote::cxBarEditItem1PropertiesSelectCustomColor);
    connect(cxBarParaColorCustom, &QToolButton::clicked, this,
            &TfrmEditNote::cxBarParaColorPropertiesSelectCustomColor);
}

// Opens the window on a field of a dataset, or turns an open window to another one. The dataset is
// kept as a plain pointer and must stay alive while the editor is bound to it.
void TfrmEditNote::ShowEditNoteEx(TDataset* aDataSource, const QString& aFieldName)
{
    // A flag still set from an interrupted update would make its box ignore the user.
    ClearUpdateFlags();
    FDataSource = aDataSource;
    FFieldName = aFieldName;
    // A visible window gets no new show event, so it is bound here; a hidden one is bound by
    // showEvent when show runs below.
    if (isVisible())
        FormShow();
    show();
    raise();
    activateWindow();
}

// Spontaneous events come from the window system, for instance when a minimized window is
// restored; they must neither move the window nor bind the note again. For centring, a free area
// of 1920 by 1040 has its centre at 959, 519 and a window of 640 by 480 at 319, 239, so the window
// goes to 640, 280.
void TfrmEditNote::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    if (aEvent->spontaneous())
        return;
    // Centred on the screen.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

// Gives the position of a family in the font box, or -1 when neither it nor its substitute is
// listed, which leaves the box empty. The document keeps the family it names; only the display
// uses the substitute.
int TfrmEditNote::FontListIndex(const QString& aFamily) const
{
    const int listed = dxBarFontNames->findText(aFamily);
    if (listed >= 0)
        return listed;
    // A font the desktop lacks (Arial on a Linux desktop) is drawn in the
    // one it substitutes: the box names that one rather than stay empty.
    return dxBarFontNames->findText(QFontInfo(QFont(aFamily)).family());
}

// The ribbon is updated explicitly after binding, so it is right even when loading the note raises
// no caret signal.
void TfrmEditNote::FormShow()
{
    dbRVNote->SetDataBinding(FDataSource, FFieldName);
    dbRVNoteCurTextStyleChanged();
}

void TfrmEditNote::ClearUpdateFlags()
{
    UpdatingCombos = false;
    FSettingFontColor = false;
    FSettingFontName = false;
    FSettingSuperScript = false;
    FSettingParaColor = false;
}

// Each box is set between raising and lowering its own flag, because setting it fires the same
// signal as a choice by the user. Without the flags, merely moving the caret would write
// formatting into the note.
void TfrmEditNote::dbRVNoteCurTextStyleChanged()
{
    UpdatingCombos = true;
    const QTextCharFormat format = dbRVNote->currentCharFormat();
    const QTextBlockFormat paragraph = dbRVNote->textCursor().blockFormat();
    const qreal size = CurrentPointSize();
    // The size is shown as a whole number, so 10.5 appears as 11. The text itself keeps its exact
    // size.
    dxBarComboFontSize->setEditText(QString::number(qRound(size)));
    // Bold, italic, underline, super- and subscript, alignment and lists.
    if (FEditActions)
        FEditActions->UpdateState();

    FSettingFontColor = true;
    // Text without a colour of its own shows as Black, while a paragraph without a background
    // leaves its box empty.
    SetBoxColor(cxBarFontColor, format.foreground().style() == Qt::NoBrush
                                    ? clBlack
                                    : QColorToTColor(format.foreground().color()));
    FSettingFontColor = false;
    FSettingParaColor = true;
    SetBoxColor(cxBarParaColor, paragraph.background().style() == Qt::NoBrush
                                    ? clNone
                                    : QColorToTColor(paragraph.background().color()));
    FSettingParaColor = false;
    FSettingFontName = true;
    // A format can list several families in order of preference; the first one is shown. When the
    // text names none, the document's default font applies.
    const QStringList families = format.fontFamilies().toStringList();
    const QString family =
        families.isEmpty() ? dbRVNote->document()->defaultFont().family() : families.first();
    dxBarFontNames->setCurrentIndex(FontListIndex(family));
    // A long name shows from its start.
    if (QLineEdit* name = dxBarFontNames->lineEdit())
        name->setCursorPosition(0);
    FSettingFontName = false;
    UpdatingCombos = false;
}

qreal TfrmEditNote::CurrentPointSize() const
{
    return TRichEditActions::CurrentPointSize(*dbRVNote);
}

void TfrmEditNote::MergeCharFormat(const QTextCharFormat& aFormat)
{
    FEditActions->MergeCharFormat(aFormat);
}

// Accepts whole numbers from 1 to FontSizeMax, with blanks around them ignored. "12" is applied,
// while "0", "1639", "10.5" and an empty box only beep and leave the text unchanged.
void TfrmEditNote::dxBarComboFontSizeChange()
{
    if (UpdatingCombos)
        return;
    bool ok = false;
    const int size = dxBarComboFontSize->currentText().trimmed().toInt(&ok);
    if (ok && size > 0 && size <= FontSizeMax)
    {
        QTextCharFormat format;
        format.setFontPointSize(size);
        MergeCharFormat(format);
    }
    else
        OnBeep();
    dbRVNote->setFocus();
}

void TfrmEditNote::dxBarFontNamesChange()
{
    // An index of -1 means the box was emptied, so there is no family to apply.
    if (FSettingFontName || dxBarFontNames->currentIndex() < 0)
        return;
    QTextCharFormat format;
    format.setFontFamilies({dxBarFontNames->currentText()});
    MergeCharFormat(format);
    dbRVNote->setFocus();
}

void TfrmEditNote::ApplyFontColor()
{
    if (FSettingFontColor || cxBarFontColor->currentIndex() < 0)
        return;
    QTextCharFormat format;
    format.setForeground(TColorToQColor(BoxColor(cxBarFontColor)));
    MergeCharFormat(format);
    dbRVNote->setFocus();
}

// In this box an empty choice has a meaning: it removes the background. The cursor is a copy of
// the editor's, but changes made through it go straight into the document, so it need not be set
// back.
void TfrmEditNote::ApplyParaColor()
{
    if (FSettingParaColor)
        return;
    QTextCursor cursor = dbRVNote->textCursor();
    QTextBlockFormat format;
    const TColor color = BoxColor(cxBarParaColor);
    if (color == clNone)
    {
        // Merging can only add or replace properties, never remove one. The background is
        // therefore cleared in a full copy of the paragraph's format, which then replaces the old
        // one.
        format = cursor.blockFormat();
        format.clearBackground();
        cursor.setBlockFormat(format);
    }
    else
    {
        format.setBackground(TColorToQColor(color));
        cursor.mergeBlockFormat(format);
    }
    dbRVNote->setFocus();
}

void TfrmEditNote::cxBarEditItem1PropertiesSelectCustomColor()
{
    SelectCustomColor(cxBarFontColor, clBlack);
}

void TfrmEditNote::cxBarParaColorPropertiesSelectCustomColor()
{
    SelectCustomColor(cxBarParaColor, clWhite);
}

// Serves both colour boxes. aEmptyStart is the colour the dialog opens with when the box has no
// choice. A colour not yet listed is added once and found again later, named by its web notation:
// 0x0080FF is listed as #ff8000.
void TfrmEditNote::SelectCustomColor(QComboBox* aBox, TColor aEmptyStart)
{
    const TColor start = aBox->currentIndex() < 0 ? aEmptyStart : BoxColor(aBox);
    const TColor chosen = OnSelectColor(start);
    if (chosen == clNone || chosen == start)
        return;
    int index = aBox->findData(chosen);
    if (index < 0)
    {
        AddColor(aBox, TColorToQColor(chosen).name(), chosen);
        index = aBox->count() - 1;
    }
    // Changing the index is what applies the colour, through ApplyFontColor or ApplyParaColor.
    aBox->setCurrentIndex(index);
    dbRVNote->setFocus();
}

// Watches the editor without taking events from it: the key handler returns false and a mouse
// release is passed on, so the editor still handles both.
bool TfrmEditNote::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == dbRVNote && aEvent->type() == QEvent::KeyPress)
        return dbRVNoteKeyPress(static_cast<QKeyEvent*>(aEvent)->text());
    if (aWatched == dbRVNote->viewport() && aEvent->type() == QEvent::MouseButtonRelease)
    {
        const auto* mouse = static_cast<QMouseEvent*>(aEvent);
        // The event was sent to the viewport, so its position already has the coordinates anchorAt
        // expects.
        const QString target = dbRVNote->anchorAt(mouse->position().toPoint());
        // Releasing the button at the end of a drag leaves a selection, so selecting text that
        // ends on a link does not open it.
        if (mouse->button() == Qt::LeftButton && !target.isEmpty() &&
            !dbRVNote->textCursor().hasSelection())
            dbRVNoteJump(target);
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

// Runs before the editor inserts the typed character, so the caret still stands directly behind
// the word. It returns false in every case, and the character is then typed as usual.
bool TfrmEditNote::dbRVNoteKeyPress(const QString& aText)
{
    static const QString separators = QStringLiteral("\t\r\n ,;");
    // Keys without text, such as the arrows, have an empty string here and are left alone.
    if (aText.size() != 1 || !separators.contains(aText) || dbRVNote->isReadOnly())
        return false;
    QTextCursor cursor = dbRVNote->textCursor();
    // With a selection the typed character replaces it, so there is no finished word to look at.
    if (!cursor.hasSelection())
    {
        // The word right before the caret becomes a link when it is an address.
        QTextCursor word = cursor;
        const QString before = cursor.block().text().left(cursor.positionInBlock());
        // The word starts after the last blank: with "see " in front of it that blank is at index
        // 3, so start is 4. With no blank lastIndexOf gives -1 and start is 0, the beginning of
        // the paragraph.
        const qsizetype start = before.lastIndexOf(QRegularExpression("\\s")) + 1;
        const QString candidate = before.mid(start);
        if (!candidate.isEmpty() && WebAddress().match(candidate).hasMatch() &&
            !cursor.charFormat().isAnchor())
        {
            // start counts within the paragraph while a cursor counts through the document, so in
            // a paragraph beginning at 100 a start of 4 becomes 104. The separate cursor leaves
            // the user's caret where it is.
            word.setPosition(cursor.block().position() + int(start));
            word.setPosition(cursor.position(), QTextCursor::KeepAnchor);
            // Only the link's target gets the missing scheme; the text stays as typed.
            QString target = candidate;
            if (target.startsWith("www.", Qt::CaseInsensitive))
                target.prepend("http://");
            const QTextCharFormat link = TDBRichViewEdit::LinkFormat(target);
            // Merging keeps the word's other formatting, such as bold or its font.
            word.mergeCharFormat(link);
        }
    }
    // The typed character ends the link: it is plain text.
    QTextCharFormat plain = dbRVNote->textCursor().charFormat();
    // The format is read again after the merge because the caret may now stand at the end of a new
    // link, whose format the next character would take on. The same step ends an older link.
    if (plain.isAnchor())
    {
        plain.setAnchor(false);
        plain.clearProperty(QTextFormat::AnchorHref);
        plain.clearForeground();
        plain.setFontUnderline(false);
        // With no selection this sets the format for what is typed next and leaves the link itself
        // alone.
        dbRVNote->setCurrentCharFormat(plain);
    }
    return false;
}

void TfrmEditNote::dbRVNoteJump(const QString& aTarget)
{
    // A note's links may come from a pasted page or an imported file: they
    // open only what a net item may open, and only once the user has seen
    // where they lead.
    QString error;
    // An invalid result means the target was refused, and error then holds the text shown to the
    // user.
    const QUrl url = NetItemUrl(aTarget, QStringLiteral("http://"), error);
    if (!url.isValid())
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Open Link"), error);
        return;
    }
    QMessageBox question(QMessageBox::Question, QStringLiteral("Open Link"),
                         QStringLiteral("Open this address?\n\n") + url.toDisplayString(),
                         QMessageBox::Open | QMessageBox::Cancel, this);
    // The address is shown as it is, never as markup.
    question.setTextFormat(Qt::PlainText);
    // Enter alone thus does not open the address.
    question.setDefaultButton(QMessageBox::Cancel);
    if (question.exec() == QMessageBox::Open)
        OnOpenLink(url);
}

// The window is only hidden and keeps its binding; ShowEditNoteEx can show it again.
void TfrmEditNote::cxButton1Click()
{
    hide();
}

void TfrmEditNote::rvActionExportPDFExecute()
{
    ExportNote(PdfExportFilter, &gtPDFEngine1);
}

void TfrmEditNote::rvActionExportRTFExecute()
{
    ExportNote(RtfExportFilter, &gtRTFEngine1);
}

void TfrmEditNote::rvActionExportHTMLExecute()
{
    ExportNote(HtmlExportFilter, &gtXHTMLEngine1);
}

// The common path of the three exports, which differ only in filter and engine and share one save
// dialog.
void TfrmEditNote::ExportNote(const QString& aFilter, TDocEngine* aEngine)
{
    ExportRichView(aFilter, aEngine, sdExport, dbRVNote->document(), &RVHNotes, &gtRVNote);
}

// ---- commands ----

void TfrmEditNote::rvActionInsertHyperlinkExecute()
{
    QTextCursor cursor = dbRVNote->textCursor();
    bool ok = false;
    // The target is kept as typed, apart from blanks around it, and is checked only when the link
    // is clicked, in dbRVNoteJump. Cancelling and entering nothing both leave the note unchanged.
    const QString target =
        QInputDialog::getText(this, "Hypertext Link", "Link target:", QLineEdit::Normal, {}, &ok)
            .trimmed();
    if (!ok || target.isEmpty())
        return;
    const QTextCharFormat link = TDBRichViewEdit::LinkFormat(target);
    // Selected text stays and becomes the link; with no selection the target itself is inserted as
    // the link's text.
    if (cursor.hasSelection())
        cursor.mergeCharFormat(link);
    else
    {
        cursor.insertText(target, link);
        // A blank after the link, so typing goes on as plain text.
        cursor.insertText(" ", QTextCharFormat());
    }
}

void TfrmEditNote::rvActionInsertSymbolExecute()
{
    bool ok = false;
    const QString code = QInputDialog::getText(
        this, "Symbol", "Character code (hexadecimal):", QLineEdit::Normal, {}, &ok);
    if (!ok)
        return;
    const uint value = code.trimmed().toUInt(&ok, 16);
    // Zero, values beyond the last Unicode code point and surrogates (D800 to DFFF) stand for no
    // character of their own. "20AC" passes and gives the euro sign.
    if (!ok || value == 0 || value > 0x10FFFF || QChar::isSurrogate(value))
    {
        OnBeep();
        return;
    }
    const char32_t symbol = value;
    // A code above FFFF takes two units in a QString, which fromUcs4 produces: 1F600 becomes D83D
    // DE00.
    dbRVNote->textCursor().insertText(QString::fromUcs4(&symbol, 1));
}

void TfrmEditNote::rvActionFontsExecute()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, dbRVNote->currentFont(), this);
    if (!ok)
        return;
    QTextCharFormat format;
    // This sets every font property, so a selection with mixed sizes or weights comes out uniform,
    // even where the user changed only the family.
    format.setFont(font);
    MergeCharFormat(format);
}

void TfrmEditNote::rvActionFontBackColorExecute()
{
    const QBrush current = dbRVNote->currentCharFormat().background();
    const TColor start = current.style() == Qt::NoBrush ? clWhite : QColorToTColor(current.color());
    const TColor chosen = OnSelectColor(start);
    // The starting colour is applied as well when chosen again: it is only the caret's, and the
    // selection may hold others.
    if (chosen == clNone)
        return;
    QTextCharFormat format;
    format.setBackground(TColorToQColor(chosen));
    MergeCharFormat(format);
}

void TfrmEditNote::rvActionFindExecute()
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, "Find", "Find what:", QLineEdit::Normal, FFindText, &ok);
    if (!ok || text.isEmpty())
        return;
    // Kept for Find Next and as the proposal when Find or Replace is opened again.
    FFindText = text;
    rvActionFindNextExecute();
}

void TfrmEditNote::rvActionFindNextExecute()
{
    // With nothing searched for yet, Find Next asks first. The two methods cannot call each other
    // endlessly, since Find comes back here only with a text that is not empty.
    if (FFindText.isEmpty())
    {
        rvActionFindExecute();
        return;
    }
    // The search runs from the caret to the end and does not start over at the top; a beep says
    // there is no further match.
    if (!dbRVNote->find(FFindText))
        OnBeep();
}

// Replaces every match in the whole note without asking for each, wherever the caret stands.
void TfrmEditNote::rvActionReplaceExecute()
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, "Replace", "Find what:", QLineEdit::Normal, FFindText, &ok);
    if (!ok || text.isEmpty())
        return;
    FFindText = text;
    const QString replacement =
        QInputDialog::getText(this, "Replace", "Replace with:", QLineEdit::Normal, {}, &ok);
    // Only cancelling stops here: an empty replacement is allowed and deletes the matches.
    if (!ok)
        return;
    QTextDocument* document = dbRVNote->document();
    QTextCursor edit(document);
    // The edit block belongs to the document, so it also covers the changes made through the found
    // cursors, and a single undo takes all the replacements back.
    edit.beginEditBlock();
    // After insertText the cursor stands behind the new text and the next search starts there.
    // Replacing "a" with "aa" therefore ends, as inserted text is not searched again.
    for (QTextCursor found = document->find(text); !found.isNull();
         found = document->find(text, found))
        found.insertText(replacement);
    edit.endEditBlock();
}

// Writes a copy of the note to a file and does not touch the dataset.
void TfrmEditNote::rvActionSaveExecute()
{
    QFileDialog dialog(this, "Save");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({"Rich Text Format (*.rtf)", "HyperText Markup Language (*.htm)"});
    PrepareFileDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen filter decides the format, not the extension typed: a name ending in .htm under
    // the first filter is still written as RTF.
    TDocEngine* engine = dialog.selectedNameFilter().contains("*.htm")
                             ? static_cast<TDocEngine*>(&gtXHTMLEngine1)
                             : &gtRTFEngine1;
    QString name = dialog.selectedFiles().first();
    // A name without an extension gets the engine's own; one that has an extension, even another,
    // is kept.
    if (QFileInfo(name).suffix().isEmpty())
        name += "." + engine->FileExtension();
    engine->SetFileName(name);
    engine->RenderDocument(*dbRVNote->document());
}

// The settings go into FPrinter, which the preview, Print and Quick Print also use, so they hold
// for as long as this window exists.
void TfrmEditNote::rvActionPageSetupExecute()
{
    QPageSetupDialog dialog(&FPrinter, this);
    dialog.exec();
}

void TfrmEditNote::rvActionPrintPreviewExecute()
{
    QPrintPreviewDialog preview(&FPrinter, this);
    // The preview asks for the pages again whenever its layout changes, and each time the note's
    // current text is printed into the printer it hands over.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* aPrinter) { dbRVNote->document()->print(aPrinter); });
    preview.exec();
}

void TfrmEditNote::rvActionPrintExecute()
{
    // The dialog changes FPrinter itself, so a later Quick Print uses the printer and options
    // accepted here.
    QPrintDialog dialog(&FPrinter, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintDocumentOrReport(*dbRVNote->document(), FPrinter);
}

// Prints at once with the settings FPrinter has at that moment.
void TfrmEditNote::rvActionQuickPrintExecute()
{
    PrintDocumentOrReport(*dbRVNote->document(), FPrinter);
}
