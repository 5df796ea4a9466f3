/*
 * Builds the detail area of the contact window: a vertical splitter with phone numbers and net
 * items side by side above a tab widget for addresses and notes. The constructor only creates
 * widgets; BindDetailPanels later puts models, delegates and callbacks on them and needs the data
 * module to exist by then. From there a row chosen in a list becomes the current row of its
 * dataset, and opening, editing and deleting work on that current row. One eventFilter serves
 * keys, the hand cursor and resizing, while the zero-delay timer FFitNumbers gathers requests to
 * refit the height of the numbers.
 */
#include "TContactViewDetails.h"

#include "EAbort.h"
#include "TAddressCardView.h"
#include "TButtonCellDelegate.h"
#include "TContactViewLayout.h"
#include "TDBRichViewEdit.h"
#include "TDatasetModel.h"
#include "TDetailNavigator.h"
#include "TGridColumn.h"
#include "TGridEditModel.h"
#include "TGroupedRowsModel.h"
#include "TImageComboDelegate.h"
#include "TListLookupDelegate.h"
#include "TNoteNameDelegate.h"
#include "TRichEditActions.h"
#include "TTimestampPartDelegate.h"
#include "TdmABSData.h"
#include "TfrmAddItem.h"
#include "TfrmContactView.h"
#include "TfrmEditNote.h"
#include "TfrmEditNumber.h"
#include "TfrmShowError.h"
#include "uFieldIndex.h"
#include "uNetItemLink.h"
#include "uNoProgramToOpen.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace
{
constexpr int NumbersMinWidth = 430;
// What the detail lists show however low the window: rows of the numbers and
// net items, lines of the addresses and notes.
constexpr int DetailMinRows = 3;
constexpr int AddressesMinLines = 5;

// The box has no parent yet; the layout it is later added to gives it one. The name is set as
// object name so that the widget can be found by it.
QGroupBox* DockPanel(const char* aName, const QString& aCaption)
{
    auto* panel = new QGroupBox(aCaption);
    panel->setObjectName(QString::fromLatin1(aName));
    return panel;
}

// Shows "<exten>" for an empty extension.
class TExtensionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the text shown is replaced. The model's value stays empty, so the placeholder does not
    // get into the dataset.
    QString displayText(const QVariant& aValue, const QLocale& aLocale) const override
    {
        const QString text = QStyledItemDelegate::displayText(aValue, aLocale);
        return text.isEmpty() ? QStringLiteral("<exten>") : text;
    }
};

// Without branch marks and with expanding switched off the user cannot fold a group;
// BindGroupedList opens them in code. The edit triggers set here stay for the numbers, while
// BindDetailPanels replaces them for the net items to free the double click.
QTreeView* GroupedView(const char* aName)
{
    auto* view = new QTreeView;
    view->setObjectName(QString::fromLatin1(aName));
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    return view;
}

// Whole-row single selection makes the chosen cell stand for one record. Stretch applies to the
// columns until BindDetailPanels gives the notes columns their own modes.
QTableView* TableView(const char* aName)
{
    auto* view = new QTableView;
    view->setObjectName(QString::fromLatin1(aName));
    view->horizontalHeader()->setVisible(false);
    view->verticalHeader()->setVisible(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return view;
}

// Height of a list row: a table's, or a small picture beside a line of text
// as the style draws it.
int ListRowHeight(const QAbstractItemView* aView)
{
    // The default section size of the vertical header sets the row height even while that header
    // is hidden.
    if (const auto* table = qobject_cast<const QTableView*>(aView))
        return table->verticalHeader()->defaultSectionSize();
    // KeepRows asks for the height before a model is bound, so there is no real row to measure. A
    // sample item is measured instead: a capital and a descender for the full line height, with a
    // 16 by 16 picture.
    QStyleOptionViewItem option;
    option.initFrom(aView);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Xg");
    option.decorationSize = QSize(16, 16);
    const QSize row =
        aView->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), aView);
    // The font's line height is the lower limit, in case the style reports a smaller row.
    return std::max(row.height(), aView->fontMetrics().height());
}

// However low the window, a list keeps the room of aRows rows.
void KeepRows(QAbstractItemView* aView, int aRows)
{
    // The frame counts twice, at the top and at the bottom: 3 rows of 20 pixels with a frame of 1
    // give 3 * 20 + 2 * 1 = 62.
    aView->setMinimumHeight(aRows * ListRowHeight(aView) + 2 * aView->frameWidth());
}

// Creating the layout on aPanel installs it there, so widgets added to it become children of
// aPanel and need no explicit parent.
QVBoxLayout* PanelLayout(QWidget* aPanel)
{
    auto* layout = new QVBoxLayout(aPanel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    return layout;
}

// The item-type picture of a group, with seven blanks before its name.
TGroupedRowsModel::TGroupLook ItemTypeLook(const TdmABSData* aData, const QVariant& aValue)
{
    // Without a data module the group gets a default look, with neither picture nor caption.
    TGroupedRowsModel::TGroupLook look;
    if (!aData)
        return look;
    const TImageCombo& types = aData->cxEditImgComboItemTypes;
    // A null type skips the lookup and goes on with index -1; the loop below leaves its caption
    // unset as well.
    const int index =
        aValue.isNull() ? -1 : TdmABSData::GetImageIndexByValue(aValue.toInt(), types);
    look.Picture = aData->cxILItemTypes.value(index);
    // Values are compared as text, so a number and its string form match. The loop runs to the
    // end, so with duplicate values the last description is used; with no match the caption stays
    // as it was.
    for (const TImageCombo::TItem& item : types.Items)
        if (!aValue.isNull() && item.Value.toString() == aValue.toString())
            look.Caption = QStringLiteral("       ") + item.Description;
    return look;
}
} // namespace

// Creates the widget tree without reading the data module. The object is a child of the window,
// and the splitter gets no parent here, so whoever places it in the window gives it one.
TContactViewDetails::TContactViewDetails(TfrmContactView& aView)
    : QObject(&aView), FView(aView),
      FNumbersBaseHeight(TContactViewLayout::DesignNumbersNetstuffHeight)
{
    // A single shot of zero delay runs once the pending events are handled. Several requests in a
    // row, such as a resize and two model resets, restart the same timer and end in one fit.
    FFitNumbers.setSingleShot(true);
    FFitNumbers.setInterval(0);
    connect(&FFitNumbers, &QTimer::timeout, this, &TContactViewDetails::FitNumbersToRows);
    dxLayoutDockContDetails = new QSplitter(Qt::Vertical);
    dxLayoutDockContDetails->setObjectName(QStringLiteral("dxLayoutDockContDetails"));
    // Dragging the handle cannot shrink a pane to nothing; it stops at the pane's minimum size.
    dxLayoutDockContDetails->setChildrenCollapsible(false);
    dxDockPanelNumbersNetstuff = new QWidget;
    dxDockPanelNumbersNetstuff->setObjectName(QStringLiteral("dxDockPanelNumbersNetstuff"));
    auto* details = new QHBoxLayout(dxDockPanelNumbersNetstuff);
    details->setContentsMargins(0, 0, 0, 0);
    gbNumbers = DockPanel("gbNumbers", QStringLiteral("Numbers"));
    gbNumbers->setMinimumWidth(NumbersMinWidth);
    gbNetstuff = DockPanel("gbNetstuff", QStringLiteral("Netstuff"));
    details->addWidget(gbNumbers);
    details->addWidget(gbNetstuff);
    // A resize of this panel leads through eventFilter to ResizeNumbersNetstuff, which divides the
    // width anew.
    dxDockPanelNumbersNetstuff->installEventFilter(this);
    dxLayoutDockContDetails->addWidget(dxDockPanelNumbersNetstuff);

    dxTabContAdrNotes = new QTabWidget;
    dxTabContAdrNotes->setObjectName(QStringLiteral("dxTabContAdrNotes"));
    dxDockPanelAddresses = new QWidget;
    dxDockPanelAddresses->setObjectName(QStringLiteral("dxDockPanelAddresses"));
    dxDockPanelNotes = new QWidget;
    dxDockPanelNotes->setObjectName(QStringLiteral("dxDockPanelNotes"));
    dxTabContAdrNotes->addTab(dxDockPanelAddresses, QStringLiteral("Addresses"));
    dxTabContAdrNotes->addTab(dxDockPanelNotes, QStringLiteral("Notes"));
    dxLayoutDockContDetails->addWidget(dxTabContAdrNotes);
    // Has to come after the group boxes and tab pages, which it fills with layouts, and before the
    // fit timer can fire, since FitNumbersToRows reads both grids.
    CreateDetailPanels();
    // The numbers keep their height, so that a group row and its first numbers
    // show; the addresses and notes take what the window adds or lacks.
    dxLayoutDockContDetails->setStretchFactor(0, 0);
    dxLayoutDockContDetails->setStretchFactor(1, 1);
    // These are starting proportions: when the splitter's real height differs from their sum, Qt
    // spreads the difference over the panes.
    dxLayoutDockContDetails->setSizes({TContactViewLayout::DesignNumbersNetstuffHeight,
                                       TContactViewLayout::DesignAddressesNotesHeight});
    // Where the user puts the splitter is the numbers' height from then on.
    connect(dxLayoutDockContDetails, &QSplitter::splitterMoved, this,
            [this] { FNumbersBaseHeight = dxLayoutDockContDetails->sizes().value(0); });
    // Resize and Show of the splitter start the fit timer.
    dxLayoutDockContDetails->installEventFilter(this);
}

// Works before the window is shown too: FitNumbersToRows does nothing while the splitter is
// hidden, and the Show event starts the timer again with the height kept here.
void TContactViewDetails::SetNumbersBaseHeight(int aHeight)
{
    FNumbersBaseHeight = aHeight;
    FFitNumbers.start();
}

// Height of the whole list with its groups open: each group counts one caption row plus its own
// rows. Groups of 3 and 1 numbers make (1 + 3) + (1 + 1) = 6 rows, at 20 pixels 120.
int TContactViewDetails::RowsHeight(const QTreeView& aGrid)
{
    // Before BindDetailPanels has set a model, and for a contact without entries, the list asks
    // for no height.
    const QAbstractItemModel* model = aGrid.model();
    if (!model || model->rowCount() == 0)
        return 0;
    int rows = 0;
    for (int group = 0; group < model->rowCount(); ++group)
        rows += 1 + model->rowCount(model->index(group, 0));
    // The first caption row gives the real height where the view can tell it; the measured sample
    // row takes over when that rectangle is empty or lower.
    const int rowHeight =
        std::max(aGrid.visualRect(model->index(0, 0)).height(), ListRowHeight(&aGrid));
    return rows * rowHeight;
}

// Grows the numbers pane until the longer of the two grids shows its rows, as far as the lower
// pane can give way, and lets it fall back to FNumbersBaseHeight when there are fewer rows.
// Setting sizes in code does not emit splitterMoved, so the fitted height does not replace the
// height the user chose.
void TContactViewDetails::FitNumbersToRows()
{
    QSplitter& site = *dxLayoutDockContDetails;
    // A hidden splitter has no usable sizes yet, and the indexes 0 and 1 below need exactly two
    // panes.
    if (!site.isVisible() || site.count() != 2)
        return;
    const QList<int> sizes = site.sizes();
    const int total = sizes[0] + sizes[1];
    // The numbers panel less the grid's viewport is what a grid needs
    // around its rows.
    int needed = 0;
    for (const QTreeView* grid : {cxGridNumbersDBTableView1, cxGridNetstuffDBTableView1})
        needed = std::max(needed, sizes[0] - grid->viewport()->height() + RowsHeight(*grid));
    // What is left for the numbers once the tab widget below has its minimum height.
    const int room = total - TContactViewLayout::MinimumExtent(*site.widget(1), Qt::Vertical);
    // With a base of 150, sizes of 150 and 350, a grid viewport of 90 and rows of 120, needed is
    // 150 - 90 + 120 = 180; with a room of 300 the pane becomes 180 and the lower one 320. Rows
    // needing 460 would stop at 300. The base height holds even where the room is smaller.
    const int wanted = std::max(FNumbersBaseHeight, std::min(needed, room));
    // An unchanged height sets off no new layout, and a height that would leave the lower pane
    // nothing is not applied.
    if (wanted != sizes[0] && wanted < total)
        site.setSizes({wanted, total - wanted});
}

// Returns true, which keeps the event from the widget, only for a key that GridKeyPress has
// handled; other events go on as usual. Keys with a modifier, such as Ctrl+Insert, are left to the
// view.
bool TContactViewDetails::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The grids' keys and cursor; the other watched widgets exist before the grids.
    if (aEvent->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView*>(aWatched) &&
        static_cast<QKeyEvent*>(aEvent)->modifiers() == Qt::NoModifier &&
        GridKeyPress(aWatched, static_cast<QKeyEvent*>(aEvent)->key()))
        return true;
    // Item views receive mouse events on their viewport, not on themselves, so the grid is found
    // as the parent of the watched object.
    if (auto* grid = qobject_cast<QTreeView*>(aWatched->parent());
        grid && aWatched == grid->viewport())
    {
        if (aEvent->type() == QEvent::MouseMove)
            UpdateGridCursor(grid, static_cast<QMouseEvent*>(aEvent)->position().toPoint());
        // Leaving the grid for the window leaves the hand behind.
        if (aEvent->type() == QEvent::Leave)
            grid->viewport()->unsetCursor();
    }
    // The panel already has its new width when the event comes, and the event still reaches it
    // afterwards.
    if (aWatched == dxDockPanelNumbersNetstuff && aEvent->type() == QEvent::Resize)
        ResizeNumbersNetstuff();
    if (aWatched == dxLayoutDockContDetails &&
        (aEvent->type() == QEvent::Resize || aEvent->type() == QEvent::Show))
        FFitNumbers.start();
    return QObject::eventFilter(aWatched, aEvent);
}

// Tells whether the key was used. Delete is taken for the notes only; in the other grids it
// returns false and the view gets the key. The OnInsert callbacks are set in the same
// BindDetailPanels run that installs the key filter.
bool TContactViewDetails::GridKeyPress(QObject* aGrid, int aKey)
{
    // The keys do what the grids' navigator buttons do.
    if (aKey == Qt::Key_Insert && aGrid == cxGridNumbersDBTableView1)
        navNumbers->OnInsert();
    else if (aKey == Qt::Key_Insert && aGrid == cxGridNetstuffDBTableView1)
        navNetstuff->OnInsert();
    else if (aKey == Qt::Key_Delete && aGrid == tvNotes)
        DeleteNote();
    else
        return false;
    return true;
}

void TContactViewDetails::UpdateGridCursor(QTreeView* aGrid, const QPoint& aPosition)
{
    // Without an active view the cursor stays as it is.
    if (!FView.Active())
        return;
    // The hand over a data cell whose editor is a button editor.
    const QModelIndex cell = aGrid->indexAt(aPosition);
    // A group caption has no parent index and is ruled out by that, although its column may carry
    // the same delegate as the data cells.
    const bool button = cell.isValid() && cell.parent().isValid() &&
                        qobject_cast<TButtonCellDelegate*>(aGrid->itemDelegateForIndex(cell));
    if (button)
        aGrid->viewport()->setCursor(Qt::PointingHandCursor);
    else
        aGrid->viewport()->unsetCursor();
}

void TContactViewDetails::ResizeNumbersNetstuff()
{
    // The numbers take 60 per cent, rounded half to even; the net items the rest.
    const int width = dxDockPanelNumbersNetstuff->width();
    // A width of 801 gives 480.6 and so 481 for the numbers; the remainder, less the layout's
    // spacing, falls to the net items. The fixed width keeps the layout from shifting that share.
    const int numbers = int(std::nearbyint(width * 0.6));
    gbNumbers->setFixedWidth(std::max(numbers, 0));
}

// Each list is added with stretch 1 and its navigator with none, so extra height goes to the list.
// Minimum heights are set here, before data is bound, and so do not depend on the number of
// records.
void TContactViewDetails::CreateDetailPanels()
{
    QVBoxLayout* numbers = PanelLayout(gbNumbers);
    cxGridNumbersDBTableView1 = GroupedView("cxGridNumbersDBTableView1");
    navNumbers = new TDetailNavigator;
    navNumbers->setObjectName(QStringLiteral("navNumbers"));
    KeepRows(cxGridNumbersDBTableView1, DetailMinRows);
    numbers->addWidget(cxGridNumbersDBTableView1, 1);
    numbers->addWidget(navNumbers);

    QVBoxLayout* netstuff = PanelLayout(gbNetstuff);
    cxGridNetstuffDBTableView1 = GroupedView("cxGridNetstuffDBTableView1");
    navNetstuff = new TDetailNavigator;
    navNetstuff->setObjectName(QStringLiteral("navNetstuff"));
    // The button joins the navigator's own buttons, which requires that TDetailNavigator has a
    // layout once constructed. It opens the current net item, as the button in the grid cell does
    // for its row.
    btnNetstuffGo = new QToolButton(navNetstuff);
    btnNetstuffGo->setObjectName(QStringLiteral("btnNetstuffGo"));
    btnNetstuffGo->setText(QStringLiteral("..."));
    btnNetstuffGo->setToolTip(QStringLiteral("GO!"));
    btnNetstuffGo->setAutoRaise(true);
    navNetstuff->layout()->addWidget(btnNetstuffGo);
    connect(btnNetstuffGo, &QToolButton::clicked, this, &TContactViewDetails::OpenNetItem);
    KeepRows(cxGridNetstuffDBTableView1, DetailMinRows);
    netstuff->addWidget(cxGridNetstuffDBTableView1, 1);
    netstuff->addWidget(navNetstuff);

    auto* addressRow = new QHBoxLayout(dxDockPanelAddresses);
    addressRow->setContentsMargins(2, 2, 2, 2);
    gbAddresses = DockPanel("gbAddresses", QStringLiteral("Addresses"));
    QVBoxLayout* addresses = PanelLayout(gbAddresses);
    cxGridAddressesDBCardView1 = new TAddressCardView;
    cxGridAddressesDBCardView1->setObjectName(QStringLiteral("cxGridAddressesDBCardView1"));
    // The card view works out its own height for a number of lines, as it has no table rows that
    // KeepRows could count.
    cxGridAddressesDBCardView1->setMinimumHeight(
        cxGridAddressesDBCardView1->HeightForLines(AddressesMinLines));
    navAddresses = new TDetailNavigator;
    navAddresses->setObjectName(QStringLiteral("navAddresses"));
    addresses->addWidget(cxGridAddressesDBCardView1, 1);
    addresses->addWidget(navAddresses);
    addressRow->addWidget(gbAddresses, 1);
    CreateNotesPanel();
}

// Puts the notes list and the preview side by side. The preview starts hidden and appears through
// ShowNotePreview once there is a note to show.
void TContactViewDetails::CreateNotesPanel()
{
    auto* notesRow = new QHBoxLayout(dxDockPanelNotes);
    notesRow->setContentsMargins(2, 2, 2, 2);
    gbNotes = DockPanel("gbNotes", QString());
    QVBoxLayout* notes = PanelLayout(gbNotes);
    tvNotes = TableView("tvNotes");
    navNotes = new TDetailNavigator;
    navNotes->setObjectName(QStringLiteral("navNotes"));
    KeepRows(tvNotes, AddressesMinLines);
    notes->addWidget(tvNotes, 1);
    notes->addWidget(navNotes);
    notesRow->addWidget(gbNotes, 1);
    gbNotePreview = DockPanel("gbNotePreview", QStringLiteral("Preview"));
    QVBoxLayout* preview = PanelLayout(gbNotePreview);
    DBRichViewEditNotesByContact = new TDBRichViewEdit;
    DBRichViewEditNotesByContact->setObjectName(QStringLiteral("DBRichViewEditNotesByContact"));
    // The editor has to exist first because the toolbar's actions are built on it. The call also
    // creates dxBarNotes, which the next line adds.
    CreateNotesToolbar();
    preview->addWidget(dxBarNotes);
    preview->addWidget(DBRichViewEditNotesByContact, 1);
    cxBtnEditNote = new QPushButton(QStringLiteral("Edit Note"));
    cxBtnEditNote->setObjectName(QStringLiteral("cxBtnEditNote"));
    // Data module and note editor are looked up at the click, not when the button is made, so the
    // button does nothing while either is absent. The table itself is handed over, so its current
    // note is the one edited.
    connect(cxBtnEditNote, &QPushButton::clicked, this,
            [this]
            {
                if (FView.Data() && FView.NoteEditor())
                    FView.NoteEditor()->ShowEditNoteEx(&FView.Data()->tblNotesByContact,
                                                       QStringLiteral("note"));
            });
    preview->addWidget(cxBtnEditNote);
    notesRow->addWidget(gbNotePreview, 1);
    gbNotePreview->hide();
}

void TContactViewDetails::CreateNotesToolbar()
{
    using R = TRichEditActions;
    // The shortcut context limits shortcuts to the focus being in the preview, so the same keys
    // elsewhere in the window are not caught. Undo, redo, select all and character case are
    // created here too but get no toolbar button below.
    alNotes = new TRichEditActions(
        DBRichViewEditNotesByContact,
        {R::raCut, R::raCopy, R::raPaste, R::raBold, R::raItalic, R::raUnderline, R::raBullets,
         R::raNumbering, R::raIndentInc, R::raIndentDec, R::raAlignLeft, R::raAlignCenter,
         R::raAlignRight, R::raJustify, R::raInsertPicture, R::raUndo, R::raRedo, R::raSelectAll,
         R::raCharCase},
        gbNotePreview, Qt::WidgetWithChildrenShortcut, FView.ScreenTips());
    alNotes->setObjectName(QStringLiteral("alNotes"));
    dxBarNotes = new QToolBar;
    dxBarNotes->setObjectName(QStringLiteral("dxBarNotes"));
    dxBarNotes->setIconSize(QSize(16, 16));
    dxBarNotes->setFloatable(false);
    dxBarNotes->setMovable(false);
    // Narrow buttons, so the whole bar fits the preview beside the notes list.
    dxBarNotes->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; } QToolButton { padding: 1px; }"));
    // Each inner list becomes one block of buttons. A command added here has to be in the list
    // given to alNotes as well, since its action is fetched from there.
    const QList<QList<R::TCommand>> groups = {
        {R::raCut, R::raCopy, R::raPaste},
        {R::raBold, R::raItalic, R::raUnderline},
        {R::raBullets, R::raNumbering},
        {R::raIndentInc, R::raIndentDec},
        {R::raAlignLeft, R::raAlignCenter, R::raAlignRight, R::raJustify},
        {R::raInsertPicture}};
    for (const QList<R::TCommand>& group : groups)
    {
        // The separator goes before a group only when the bar already has buttons, so the six
        // groups get five separators and none at the edge.
        if (!dxBarNotes->actions().isEmpty())
            dxBarNotes->addSeparator();
        for (R::TCommand command : group)
            dxBarNotes->addAction(alNotes->Action(command));
    }
}

// Stacks the models from dataset to TDatasetModel to TGroupedRowsModel to view, grouped by
// item_type_id. The order of aColumns fixes the column numbers to which BindDetailPanels later
// ties the delegates. Both models belong to this object.
TGroupedRowsModel* TContactViewDetails::BindGroupedList(QTreeView* aView, TDataset& aDataset,
                                                        const QStringList& aColumns)
{
    auto* source = new TDatasetModel(&aDataset, this);
    source->SetColumns(aColumns);
    // The lambda keeps the data module pointer as it is at binding time, and ItemTypeLook copes
    // with a null one.
    auto* grouped = new TGroupedRowsModel(
        source, FieldIndex(aDataset, "item_type_id"),
        [data = FView.Data()](const QVariant& aValue) { return ItemTypeLook(data, aValue); }, this);
    aView->setModel(grouped);
    // Groups stay open, their captions across the whole row.
    auto openGroups = [aView, grouped]
    {
        for (int row = 0; row < grouped->rowCount(); ++row)
            aView->setFirstColumnSpanned(row, QModelIndex(), true);
        aView->expandAll();
    };
    openGroups();
    // Connected after setModel, so the view's own reset handling runs first. In the opposite order
    // the view would throw away the groups just opened.
    connect(grouped, &QAbstractItemModel::modelReset, aView, openGroups);
    // More or fewer rows: the numbers' height follows them.
    connect(grouped, &QAbstractItemModel::modelReset, &FFitNumbers,
            qOverload<>(&QTimer::start));
    // The selection model comes into being with setModel, so this has to follow it. Where
    // SourceRow returns a negative row the dataset keeps its current row.
    connect(aView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [grouped](const QModelIndex& aCurrent)
            {
                const int row = grouped->SourceRow(aCurrent);
                if (row >= 0)
                    grouped->Source()->SetCurrentRow(row);
            });
    // The sections share the width evenly instead of the last one taking the rest. They exist only
    // once the model is set, which is why the modes are set this late.
    aView->header()->setStretchLastSection(false);
    for (int column = 0; column < aColumns.size(); ++column)
        aView->header()->setSectionResizeMode(column, QHeaderView::Stretch);
    return grouped;
}

// Needs a data module, as it is dereferenced at once. A second run would add another set of models
// and connections to the same widgets. Views do not take ownership of their delegates, so each
// delegate is given a parent here.
void TContactViewDetails::BindDetailPanels()
{
    TdmABSData& data = *FView.Data();
    BindGroupedList(cxGridNumbersDBTableView1, data.tblNumbersByContact,
                    {QStringLiteral("phone_type_id"), QStringLiteral("number_calc"),
                     QStringLiteral("extension"), QStringLiteral("item_type_id")});
    // Delegates go by position in the column list above: phone type 0, number 1, extension 2, item
    // type 3. Changing that list means changing these numbers too.
    cxGridNumbersDBTableView1->setItemDelegateForColumn(
        0, new TImageComboDelegate(data.cxEditImgComboPhoneTypes, true, this));
    auto* numberButton = new TButtonCellDelegate(QString(), QString(), this);
    cxGridNumbersDBTableView1->setItemDelegateForColumn(1, numberButton);
    connect(numberButton, &TButtonCellDelegate::ButtonClicked, this,
            &TContactViewDetails::ShowNumberEditor);
    cxGridNumbersDBTableView1->setItemDelegateForColumn(2, new TExtensionDelegate(this));
    cxGridNumbersDBTableView1->setItemDelegateForColumn(
        3, new TImageComboDelegate(data.cxEditImgComboItemTypes, false, this));
    // A double click anywhere in the grid arrives here; ShowNumberEditor itself turns away group
    // captions and columns other than 1.
    connect(cxGridNumbersDBTableView1, &QTreeView::doubleClicked, this,
            &TContactViewDetails::ShowNumberEditor);

    BindGroupedList(cxGridNetstuffDBTableView1, data.tblNetstuffByContact,
                    {QStringLiteral("netstuff_type_id"), QStringLiteral("netitem"),
                     QStringLiteral("item_type_id")});
    cxGridNetstuffDBTableView1->setItemDelegateForColumn(
        0, new TImageComboDelegate(data.cxEditImgComboNetstufTypes, true, this));
    // The item type is column 2 here, not 3 as for the numbers, because the net items have no
    // extension column.
    cxGridNetstuffDBTableView1->setItemDelegateForColumn(
        2, new TImageComboDelegate(data.cxEditImgComboItemTypes, false, this));
    auto* goButton = new TButtonCellDelegate(QStringLiteral("..."), QStringLiteral("GO!"), this);
    cxGridNetstuffDBTableView1->setItemDelegateForColumn(1, goButton);
    // OpenNetItem reads the dataset's current row, not an index. Making the clicked cell current
    // first moves the dataset to that row through the connection in BindGroupedList.
    connect(goButton, &TButtonCellDelegate::ButtonClicked, this,
            [this](const QModelIndex& aIndex)
            {
                cxGridNetstuffDBTableView1->setCurrentIndex(aIndex);
                OpenNetItem();
            });
    // The keys and the cursor of the grids (eventFilter).
    for (QAbstractItemView* grid : std::initializer_list<QAbstractItemView*>{
             cxGridNumbersDBTableView1, cxGridNetstuffDBTableView1, tvNotes})
        grid->installEventFilter(this);
    // Only the two grouped grids have button cells, so the notes list needs no watch on its
    // viewport.
    for (QAbstractItemView* grid : {static_cast<QAbstractItemView*>(cxGridNumbersDBTableView1),
                                    static_cast<QAbstractItemView*>(cxGridNetstuffDBTableView1)})
    {
        // Without mouse tracking the viewport would report moves only while a button is held down,
        // and the hand cursor would not follow the pointer.
        grid->viewport()->setMouseTracking(true);
        grid->viewport()->installEventFilter(this);
    }
    // A double click on an address opens it; F2 or a click on the chosen cell edits it.
    cxGridNetstuffDBTableView1->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::SelectedClicked);
    // Only the address column of a data row opens; a group caption has no parent index and is
    // skipped. The press that began the double click has already made the row current.
    connect(cxGridNetstuffDBTableView1, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& aIndex)
            {
                if (aIndex.column() == 1 && aIndex.parent().isValid())
                    OpenNetItem();
            });

    // The Address constants used below are positions in this field list, so a field added or moved
    // here has to be matched there. Fields and captions pair up by position, eight of each.
    auto* addresses = new TGridEditModel(&data.tblAddressesByContact, this);
    addresses->SetColumns({QStringLiteral("item_type_id"), QStringLiteral("street"),
                           QStringLiteral("street_no"), QStringLiteral("country_id"),
                           QStringLiteral("state_area_id"), QStringLiteral("city_id"),
                           QStringLiteral("gps_latitude"), QStringLiteral("gps_longitude")},
                          {QStringLiteral("Type"), QStringLiteral("Street"), QStringLiteral("No"),
                           QStringLiteral("Country"), QStringLiteral("Area"),
                           QStringLiteral("City"), QStringLiteral("Lat"), QStringLiteral("Long")});
    cxGridAddressesDBCardView1->setItemDelegateForColumn(
        AddressType, new TImageComboDelegate(data.cxEditImgComboItemTypes, true, this));
    // Country, area and city are held as ids; these delegates get the list to look in, its id
    // field and the name field to show.
    cxGridAddressesDBCardView1->setItemDelegateForColumn(
        AddressCountry, new TListLookupDelegate(&data.tblCountries, QStringLiteral("id"),
                                                QStringLiteral("name"), this));
    cxGridAddressesDBCardView1->setItemDelegateForColumn(
        AddressArea, new TListLookupDelegate(&data.tblStates, QStringLiteral("id"),
                                             QStringLiteral("name"), this));
    cxGridAddressesDBCardView1->setItemDelegateForColumn(
        AddressCity, new TListLookupDelegate(&data.tblCities, QStringLiteral("id"),
                                             QStringLiteral("name"), this));
    cxGridAddressesDBCardView1->setModel(addresses);
    cxGridAddressesDBCardView1->SetCategories(
        {{QStringLiteral("Address"), {AddressType, AddressStreet, AddressNo}},
         {QStringLiteral("Regional"), {AddressCountry, AddressArea, AddressCity}},
         {QStringLiteral("GPS"), {AddressLat, AddressLong, TAddressCardView::CoordinatesLine}}});
    cxGridAddressesDBCardView1->SetCoordinateColumns(AddressLat, AddressLong);
    addresses->BindSelectionModel(cxGridAddressesDBCardView1->selectionModel());

    // Date and Time both show and edit the one time stamp, each its own part.
    const QStringList noteFields = {"name", "timestamp",  "timestamp", "note",
                                    "tag",  "contact_id", "id"};
    const QStringList noteColumns = {"Name", "Date", "Time", "Note", "Tag", "ContactId", "Id"};
    auto* notes = new TGridEditModel(&data.tblNotesByContact, this);
    notes->SetColumns(noteFields, {"Name", "Date", "Time"});
    tvNotes->setModel(notes);
    // setModel gives the view a new selection model, so the binding has to come after it; the
    // addresses above follow the same order.
    notes->BindSelectionModel(tvNotes->selectionModel());
    for (int column = 0; column < noteFields.size(); ++column)
    {
        // noteFields and noteColumns run in step: column 1 gives a column named tvNotesDate on the
        // field timestamp. Columns 0 to 2 are shown; 3 to 6 stay in the model but hidden, which is
        // why three captions are enough.
        new TGridColumn("tvNotes" + noteColumns[column], noteFields[column], column, tvNotes);
        tvNotes->setColumnHidden(column, column > 2);
    }
    tvNotes->setItemDelegateForColumn(0, new TNoteNameDelegate(tvNotes));
    tvNotes->setItemDelegateForColumn(
        1, new TTimestampPartDelegate(TTimestampPartDelegate::tpDate, tvNotes));
    tvNotes->setItemDelegateForColumn(
        2, new TTimestampPartDelegate(TTimestampPartDelegate::tpTime, tvNotes));
    // Replaces the even stretch from TableView: date and time take what their text needs and the
    // name gets the rest. The sections exist only after setModel.
    tvNotes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvNotes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tvNotes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Editor and list share one table, so the preview follows the note that is current there.
    DBRichViewEditNotesByContact->SetDataBinding(&data.tblNotesByContact, QStringLiteral("note"));
    connect(tvNotes->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aCurrent) { ShowNotePreview(aCurrent.isValid()); });
    // Only addresses and notes show a count on their tab. Reset, insertion and removal are the
    // events that change it.
    for (TDataset* details :
         std::initializer_list<TDataset*>{&data.tblAddressesByContact, &data.tblNotesByContact})
    {
        connect(details, &TDataset::ResetDone, this, &TContactViewDetails::UpdateDetailCaptions);
        connect(details, &TDataset::RowsInserted, this, &TContactViewDetails::UpdateDetailCaptions);
        connect(details, &TDataset::RowsRemoved, this, &TContactViewDetails::UpdateDetailCaptions);
    }
    // After a reset, for instance with other notes loaded, the list may have no current cell, so
    // here the number of records decides about the preview.
    connect(&data.tblNotesByContact, &TDataset::ResetDone, this,
            [this] { ShowNotePreview(FView.Data()->tblNotesByContact.RecordCount() > 0); });

    // Numbers and net items are added through a dialog, whereas addresses and notes below append a
    // record directly. The Insert key runs these same callbacks through GridKeyPress.
    navNumbers->OnInsert = [this]
    {
        if (FView.Active())
            ShowAddItemDialog(*FView.Data(), atNumber, cxGridNumbersDBTableView1);
    };
    navNetstuff->OnInsert = [this]
    {
        if (FView.Active())
            ShowAddItemDialog(*FView.Data(), atNetItem, cxGridNetstuffDBTableView1);
    };
    navAddresses->OnInsert = [this]
    {
        if (FView.Active())
            FView.Data()->tblAddressesByContact.Append();
    };
    navNotes->OnInsert = [this]
    {
        if (FView.Active())
            FView.Data()->tblNotesByContact.Append();
    };
    // The first three share DeleteDetailRow; notes go through DeleteNote, which also cancels after
    // a failure.
    navNumbers->OnDelete = [this] { DeleteDetailRow(FView.Data()->tblNumbersByContact); };
    navNetstuff->OnDelete = [this] { DeleteDetailRow(FView.Data()->tblNetstuffByContact); };
    navAddresses->OnDelete = [this] { DeleteDetailRow(FView.Data()->tblAddressesByContact); };
    navNotes->OnDelete = [this] { DeleteNote(); };
    // Each callback holds its own copy of the table pointer, so the tables have to live as long as
    // the navigators can be used.
    for (auto [navigator, dataset] : {std::pair{navNumbers, &data.tblNumbersByContact},
                                      std::pair{navNetstuff, &data.tblNetstuffByContact},
                                      std::pair{navAddresses, &data.tblAddressesByContact},
                                      std::pair{navNotes, &data.tblNotesByContact}})
        navigator->OnCancel = [dataset] { dataset->Cancel(); };
}

// Does nothing without a current row. Only EAbort ends here; other exceptions pass on to the
// caller.
void TContactViewDetails::DeleteDetailRow(TDataset& aDataset)
{
    if (!FView.Active() || !aDataset.Active() || aDataset.CurrentRow() < 0)
        return;
    try
    {
        aDataset.Delete();
    }
    catch (const EAbort&)
    {
        // The module's delete-error handler has told why.
    }
}

void TContactViewDetails::DeleteNote()
{
    if (!FView.Active())
        return;
    TABSTable& notes = FView.Data()->tblNotesByContact;
    if (!notes.Active() || notes.CurrentRow() < 0)
        return;
    // Holds back updates of bound controls during the deletion. The catch below lets no error from
    // Delete through, so EnableControls is reached after a failed deletion too.
    notes.DisableControls();
    try
    {
        notes.Delete();
    }
    catch (...)
    {
        // A failed deletion is answered with Cancel and shows no message from here.
        notes.Cancel();
    }
    notes.EnableControls();
}

void TContactViewDetails::ShowNotePreview(bool aHasNote)
{
    gbNotePreview->setVisible(aHasNote);
    // Beside the preview the list keeps to the left; alone it takes the panel.
    gbNotes->setMaximumWidth(aHasNote ? 464 : QWIDGETSIZE_MAX);
}

// Opens the current net item of the table, whichever of the cell button, the navigator button or a
// double click asked for it.
void TContactViewDetails::OpenNetItem()
{
    if (!FView.Data())
        return;
    const TABSTable& items = FView.Data()->tblNetstuffByContact;
    if (!items.Active() || items.CurrentRow() < 0)
        return;
    // An item of blanks only counts as empty and is passed over without a message.
    const QString text = items.FieldByName(QStringLiteral("netitem")).AsString();
    if (text.trimmed().isEmpty())
        return;
    const int type = items.FieldByName(QStringLiteral("netstuff_type_id")).AsInteger();
    // Types other than e-mail and FTP fall through to http, so a newly added type is treated as a
    // web address unless it gets a branch here.
    const QString prefix = type == FView.Data()->EmailID() ? QStringLiteral("mailto:")
                           : type == FView.Data()->FTPID() ? QStringLiteral("ftp://")
                                                           : QStringLiteral("http://");
    QString error;
    // NetItemUrl reports failure by an invalid url, and the text it leaves in error is what the
    // dialog shows.
    const QUrl url = NetItemUrl(text, prefix, error);
    if (!url.isValid())
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Open Net Item"), error);
        return;
    }
    // The callback answers false when the url could not be opened, and only then does the message
    // come. With no callback set nothing happens.
    if (FView.OnOpenUrl && !FView.OnOpenUrl(url))
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Open Net Item"),
                        NoProgramToOpen(url));
}

void TContactViewDetails::ShowNumberEditor(const QModelIndex& aIndex)
{
    // The number column opens the number editor's panel under the cell.
    TfrmEditNumber* editor = FView.NumberEditor();
    if (!FView.Active() || !editor || aIndex.column() != 1 ||
        static_cast<TGroupedRowsModel*>(cxGridNumbersDBTableView1->model())->IsGroup(aIndex))
        return;
    // The panel edits the current number row.
    cxGridNumbersDBTableView1->setCurrentIndex(aIndex);
    // A popup window closes on a click outside it, and WA_DeleteOnClose then destroys it, so a new
    // one is made each time.
    auto* popup = new QFrame(&FView, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    // The panel is borrowed from the editor: adding it to the layout makes it a child of the popup
    // until ReturnPanel takes it back.
    QWidget* panel = editor->DropDownPanel();
    layout->addWidget(panel);
    panel->show();
    // QWidget emits destroyed before it deletes its children. That is the moment to take the panel
    // back; left in the popup it would be deleted along with it.
    connect(popup, &QObject::destroyed, editor, [editor] { editor->ReturnPanel(); });
    // The size has to be settled before the placing below, which reads the popup's width and
    // height.
    popup->adjustSize();
    // Under the cell, or above it where the screen ends.
    const QRect cell = cxGridNumbersDBTableView1->visualRect(aIndex);
    const QWidget* viewport = cxGridNumbersDBTableView1->viewport();
    // QRect's bottom is the last pixel row inside the cell, so one more pixel puts the popup just
    // below it.
    QPoint place = viewport->mapToGlobal(cell.bottomLeft() + QPoint(0, 1));
    if (const QScreen* screen = viewport->screen())
    {
        // With the room ending at 1079, a cell from 980 to 999 and a popup 120 high, 1000 + 120
        // goes past the end, so the popup moves up to 980 - 120 = 860.
        const QRect room = screen->availableGeometry();
        if (place.y() + popup->height() > room.bottom())
            place.setY(viewport->mapToGlobal(cell.topLeft()).y() - popup->height());
        // std::clamp requires an upper bound not below the lower one. The inner max ensures that
        // for a popup wider than the screen, which then starts at the left edge.
        place.setX(std::clamp(place.x(), room.left(),
                              std::max(room.left(), room.right() - popup->width())));
        // A popup too high for the space above the cell starts at the top of the screen area
        // instead of beyond it.
        place.setY(std::max(place.y(), room.top()));
    }
    popup->move(place);
    popup->show();
}

// Three records give "Addresses(3)"; with no records, a closed table or no data module the plain
// word stays. The tab numbers 0 and 1 follow the order of the addTab calls in the constructor.
void TContactViewDetails::UpdateDetailCaptions()
{
    auto caption = [](const char* aText, const TDataset* aDetails)
    {
        const int count = aDetails && aDetails->Active() ? aDetails->RecordCount() : 0;
        const QString text = QString::fromLatin1(aText);
        return count > 0 ? text + QStringLiteral("(%1)").arg(count) : text;
    };
    dxTabContAdrNotes->setTabText(
        0, caption("Addresses", FView.Data() ? &FView.Data()->tblAddressesByContact : nullptr));
    dxTabContAdrNotes->setTabText(
        1, caption("Notes", FView.Data() ? &FView.Data()->tblNotesByContact : nullptr));
}
