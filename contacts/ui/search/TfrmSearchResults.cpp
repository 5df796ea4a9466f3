/*
 * Shows the found rows in a one-column table and keeps this window and the search bar attached to
 * each other. SetFormHeight takes the pixel measures, gets a height from ClientHeightForRows,
 * resizes, and has PlaceAt set the window's bottom edge on the bar's top. A drag by the user comes
 * in at moveEvent, which takes the bar along and restarts a timer; when the moves pause,
 * ExitSizeMove brings both back into the work area. FPositioning, FPlacedAt and FPlacedCaption
 * tell the program's own moves from the user's, so code that moves this window should go through
 * PlaceAt.
 */
#include "TfrmSearchResults.h"

#include "TSearchResultsDelegate.h"
#include "TSearchResultsModel.h"
#include "TdmABSData.h"
#include "TfrmSearch.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QMoveEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

TfrmSearchResults::TfrmSearchResults(TfrmSearch* aOwner)
    : QWidget(aOwner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FOwner(aOwner)
{
    setObjectName(QStringLiteral("frmSearchResults"));
    setWindowTitle(QStringLiteral("Search Results"));
    // The list comes up while the user is typing; taking the focus would send the next key strokes
    // here instead of to the edit.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    FModel = new TSearchResultsModel(aOwner->Data() ? &aOwner->Data()->qrySearch : nullptr, this);
    QFont groupFont(QStringLiteral("Tahoma"));
    groupFont.setPixelSize(12);
    groupFont.setBold(true);
    FModel->SetGroupFont(groupFont);
    // At least 18 pixels, otherwise the bold font's height plus 4: a font 12 high gives 18, one 15
    // high gives 19.
    FModel->SetRowHeight(qMax(18, QFontMetrics(groupFont).height() + 4));

    // One column of whole rows: a table view lays out only the rows it
    // shows, so a search of a hundred thousand rows costs no more to show
    // than one of ten.
    cxGridSearchResults = new QTableView(this);
    cxGridSearchResults->setObjectName(QStringLiteral("cxGridSearchResults"));
    cxGridSearchResults->setModel(FModel);
    cxGridSearchResults->setItemDelegate(new TSearchResultsDelegate(cxGridSearchResults));
    cxGridSearchResults->horizontalHeader()->hide();
    cxGridSearchResults->horizontalHeader()->setStretchLastSection(true);
    cxGridSearchResults->verticalHeader()->hide();
    // Without this the style's own minimum could make rows higher than the model's row height, and
    // the height sums below would no longer match the grid.
    cxGridSearchResults->verticalHeader()->setMinimumSectionSize(1);
    cxGridSearchResults->verticalHeader()->setDefaultSectionSize(FModel->RowHeight());
    cxGridSearchResults->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    cxGridSearchResults->setShowGrid(false);
    cxGridSearchResults->setWordWrap(false);
    cxGridSearchResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxGridSearchResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridSearchResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridSearchResults->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridSearchResults->setIconSize(QSize(24, 16));
    connect(cxGridSearchResults, &QAbstractItemView::doubleClicked, this,
            &TfrmSearchResults::tvSrcRezDblClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridSearchResults);
    resize(302, 294);

    // Starting a running timer restarts it, so a stream of moves gives one timeout, 300 ms after
    // the last of them.
    FMoveEnd.setSingleShot(true);
    FMoveEnd.setInterval(300);
    connect(&FMoveEnd, &QTimer::timeout, this, &TfrmSearchResults::ExitSizeMove);
}

TfrmSearchResults::~TfrmSearchResults() = default;

int TfrmSearchResults::FormCaptionHeight() const
{
    return frameGeometry().height() - height();
}

int TfrmSearchResults::GridRowHeight(bool aRowOnly) const
{
    return FModel->RowHeight() + (aRowOnly ? 0 : GridLineWidth);
}

int TfrmSearchResults::GridFixedHeight() const
{
    // The constructor switches the horizontal scroll bar off, so this stays at 2 unless that
    // policy changes.
    int fixed = 2;
    const QScrollBar* bar = cxGridSearchResults->horizontalScrollBar();
    if (bar->isVisible())
        fixed += bar->height();
    return fixed;
}

int TfrmSearchResults::GridContentHeight() const
{
    const int records = FModel->VisibleRowCount();
    if (records == 0)
        return GridFixedHeight();
    // Lines lie between rows, hence one fewer than the records. With no line width, 10 rows of 19
    // pixels give 190 + 0 + 2 = 192.
    const int line = GridRowHeight(false) - GridRowHeight(true);
    return records * GridRowHeight(true) + (records - 1) * line + GridFixedHeight();
}

TSearchResultsMeasures TfrmSearchResults::Measures() const
{
    TSearchResultsMeasures m;
    if (FOwner)
        m.Avail = FOwner->y() - TfrmSearch::WorkArea(FOwner).top();
    m.Cap = FormCaptionHeight();
    m.Fixed = GridFixedHeight();
    m.RowH = GridRowHeight(true);
    m.LineRowH = GridRowHeight(false);
    return m;
}

void TfrmSearchResults::SetFormHeight(int aNoOfRows)
{
    // Example: room 400, caption 30, fixed 2 and rows of 19 let (400 - 32) / 19 = 19 rows fit.
    // Five rows then need 5 * 19 + 2 = 97 pixels of client height, and the window's top lands 127
    // above the bar.
    const TSearchResultsMeasures m = Measures();
    // When not one row fits above the bar, the list still shows one row; the
    // bar then places it below itself.
    const int height = qMax(ClientHeightForRows(m, aNoOfRows), m.Fixed + m.RowH);
    resize(width(), height);
    if (FOwner)
        PlaceAt(QPoint(x(), FOwner->y() - frameGeometry().height()));
}

void TfrmSearchResults::AdjustFormHeight()
{
    if (!isVisible())
        return;
    // Five rows of 19 give 97, twenty would give 382 and are cut to 296. The top left corner stays
    // where it is, so the bottom edge moves away from or towards the bar.
    const int h = qMin(GridContentHeight(), DefaultClientHeight);
    if (height() != h)
        resize(width(), h);
}

void TfrmSearchResults::SetDefaultFormHeight()
{
    resize(width(), DefaultClientHeight);
    if (FOwner)
        PlaceAt(QPoint(x(), FOwner->y() - frameGeometry().height()));
}

void TfrmSearchResults::PlaceAt(const QPoint& aPos)
{
    // Both values are noted before the move, because moveEvent may run inside move() and compares
    // against them.
    FPlacedAt = aPos;
    FPlacedCaption = FormCaptionHeight();
    if (pos() != aPos)
        move(aPos);
}

void TfrmSearchResults::PrepareFirstShow()
{
    if (FPrepared || isVisible())
        return;
    FPrepared = true;
    ensurePolished();
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    render(&image);
}

void TfrmSearchResults::BeginGridUpdate()
{
    // The counter lets nested suspensions share one switch: painting stops at the first level and
    // resumes when the last one ends.
    if (FUpdateLevel++ == 0)
        cxGridSearchResults->setUpdatesEnabled(false);
}

void TfrmSearchResults::EndGridUpdate()
{
    // An end without a matching begin is ignored, so the level cannot drop below zero.
    if (FUpdateLevel > 0 && --FUpdateLevel == 0)
        cxGridSearchResults->setUpdatesEnabled(true);
}

void TfrmSearchResults::MoveSearchBar()
{
    if (!FOwner)
        return;
    TGridUpdate suspended(*this);

    const QRect visible = FOwner->VisibleRect();
    const QRect work = TfrmSearch::WorkArea(this);
    const QRect list = frameGeometry();
    // A list at top 500, 300 high, above the bar puts the bar at 800. If the strip is 30 high and
    // the work area ends at 820, it would stick out, so it goes over the list at 470. Should that
    // lie above the work area, it returns to 800.
    int newTop =
        list.top() < FOwner->y() ? list.top() + list.height() : list.top() - visible.height();
    if (newTop + visible.height() > work.y() + work.height())
        newTop = list.top() - visible.height();
    if (newTop < work.top())
        newTop = list.top() + list.height();
    // The bar takes the list's left edge, unless the list ends short of the bar's right edge; then
    // the right edges are aligned. A list from 100 to 402 and a strip 200 wide at 300 give 202.
    int newLeft = list.left();
    if (list.left() + list.width() < FOwner->x() + visible.width())
        newLeft = list.left() + list.width() - visible.width();
    FOwner->PlaceAt(QPoint(newLeft, newTop));
}

void TfrmSearchResults::moveEvent(QMoveEvent* aEvent)
{
    QWidget::moveEvent(aEvent);
    // Moves the program made itself are not the user's.
    if (!isVisible() || FPositioning || pos() == FPlacedAt)
        return;
    // Here the bar is the one being dragged and the list follows it; moving the bar in return
    // would make the two chase each other.
    if (FOwner && FOwner->isVisible() && FOwner->Moving())
        return;
    // Nor is the move of a window the window manager has framed since it
    // was placed (it keeps the new title on the screen): the list is fitted
    // again, now with its title, and the bar stays.
    if (FOwner && FormCaptionHeight() != FPlacedCaption)
    {
        // This goes through PlaceAt, which notes the new caption height, so the next move event
        // does not take this branch again for the same frame.
        SetFormHeight(FOwner->NoOfRows());
        FOwner->AdustResultSize();
        return;
    }
    FMoving = true;
    MoveSearchBar();
    FMoving = false;
    FMoveEnd.start();
}

void TfrmSearchResults::ExitSizeMove()
{
    FMoveEnd.stop();
    if (FPositioning || !isVisible())
        return;
    const QRect work = TfrmSearch::WorkArea(this);
    const QRect list = frameGeometry();
    QPoint p = list.topLeft();
    if (p.x() < work.x())
        p.setX(work.x());
    // The bottom and right checks come after the top and left ones and win: a list taller than the
    // work area ends with its bottom edge inside and its title above the top.
    if (p.y() < work.y())
        p.setY(work.y());
    if (p.y() + list.height() > work.y() + work.height())
        p.setY(work.y() + work.height() - list.height());
    if (p.x() + list.width() > work.x() + work.width())
        p.setX(work.x() + work.width() - list.width());
    PlaceAt(p);
    // PlaceAt does not pass the move on to the bar, so the bar has to be brought along here.
    MoveSearchBar();
    FMoving = false;
}

void TfrmSearchResults::tvSrcRezDblClick(const QModelIndex& aIndex)
{
    if (!aIndex.isValid())
        return;
    SelectGridRecord(aIndex, !FModel->IsGroup(aIndex));
}

void TfrmSearchResults::SelectGridRecord(const QModelIndex& aIndex, bool aIsData)
{
    // A group row stands for the first of its rows: the person's first number.
    const int row = FModel->DatasetRow(aIndex);
    // Cleared first, so that choosing a person's row leaves no number from an earlier choice.
    FSelectedNumber.clear();
    if (aIsData)
        FSelectedNumber = aIndex.data().toString();
    if (FOwner)
        FOwner->SetSelectedSearchRecordProperties(row, !aIsData);
}
