/*
 * Runs a small frameless search strip and the separate window that lists what it finds. A change
 * of the edit's text goes through beSearchChange to RunSearch, which opens the query, and
 * ShowFound then sizes, titles or hides the list; when the rows are not ready, RowsArrived calls
 * ShowFound again later. SetSelectedSearchRecordProperties turns a dataset row into the selected
 * record, on which the dial and contact actions depend. FPlacedAt and FPositioning separate moves
 * made by the program from the user's, so that the list follows the strip only when it should.
 */
#include "TfrmSearch.h"

#include "TQorApplication.h"
#include "TRegistry.h"
#include "TSearchResultsModel.h"
#include "TdmABSData.h"
#include "TdmZubContactsMain.h"
#include "TdmZubOptions.h"
#include "TfrmSearchResults.h"
#include "uQorOptionsUtil.h"
#include "uSearchPictures.h"
#include "uZubUtil.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTreeView>

namespace
{
const QString SearchBarOnTopValue = QStringLiteral("SearchBarOnTop");

// Makes a hidden label meant to lie over the search edit, hence the text cursor. aParent owns it,
// and its clicks arrive in eventFilter.
QLabel* NewOverlay(QWidget* aParent, const char* aName)
{
    auto* label = new QLabel(aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setFixedSize(198, 20);
    label->setCursor(Qt::IBeamCursor);
    label->hide();
    return label;
}

// A tool tip that shows the text as it stands. A name or number from a card
// that would be taken for markup is escaped and marked as rich text, so it
// can neither format the tip nor load a picture.
QString PlainToolTip(const QString& aText)
{
    return Qt::mightBeRichText(aText) ? "<qt>" + aText.toHtmlEscaped() + "</qt>" : aText;
}
} // namespace

TfrmSearch::TfrmSearch(TdmABSData* aData, const TdmZubContactsMain* aAppModule,
                       TdmZubOptions* aOptions, QWidget* aParent)
    // A tool window: task bars list the program's windows, not this strip.
    : QWidget(aParent, Qt::Tool | Qt::FramelessWindowHint), popSearch(this),
      actDial(QStringLiteral("Dial"), this), actContact(QStringLiteral("View Contact"), this),
      actSetOnTop(QStringLiteral("Set On Top"), this),
      actClearOnTop(QStringLiteral("Clear On Top"), this), actHide(QStringLiteral("Hide"), this),
      FData(aData), FAppModule(aAppModule), FOptions(aOptions)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("frmSearch"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(363, 390);
    CreateComponents();
    // The overlay is picked after CreateComponents, which makes both. ShowLogo and HideLogo work
    // on this one only.
    FImgLogo = HasDial() ? cxImgLogo : cxImgLogo1;
    SetupShape();
    FSearchResults = new TfrmSearchResults(this);
    // Stays true until setVisible has shown the bar for the first time, so moves before that are
    // not taken for a user's drag.
    FPositioning = true;
    ClearSearchRecord();
    if (FData)
    {
        FData->SetOnSearchDataChanged([this](QObject*) { SearchDataChanged(); });
        // The rows may arrive after the user has emptied the edit or the query has been closed;
        // such a late answer is dropped.
        connect(&FData->qrySearch, &TSearchDataset::RowsArrived, this,
                [this]
                {
                    if (!beSearch->text().isEmpty() && FData->qrySearch.Active())
                        ShowFound();
                });
    }
}

TfrmSearch::~TfrmSearch()
{
    FActionUpdate.stop();
    SaveOnTop();
    // The list goes before the table is closed below, and the pointer is cleared because
    // HideResults, AdustResultSize and moveEvent test it.
    delete FSearchResults;
    FSearchResults = nullptr;
    if (FData)
    {
        // The module outlives the bar: no call may reach a freed bar.
        FData->SetOnSearchDataChanged(nullptr);
        FData->CloseSearchTable();
    }
}

void TfrmSearch::CreateComponents()
{
    pnlContainer = new QWidget(this);
    pnlContainer->setObjectName(QStringLiteral("pnlContainer"));
    pnlContainer->setGeometry(0, 0, 299, 28);
    pnlContainer->setAutoFillBackground(true);

    cxImage1 = new QLabel(pnlContainer);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setGeometry(1, 2, 31, 23);
    cxImage1->setPixmap(SearchGripPicture());
    cxImage1->setCursor(Qt::SizeAllCursor);
    // The event filter lets presses of other buttons than the left one pass, so a right click
    // still leads to this menu.
    cxImage1->setContextMenuPolicy(Qt::CustomContextMenu);
    cxImage1->installEventFilter(this);
    connect(cxImage1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& aPos) { popSearch.popup(cxImage1->mapToGlobal(aPos)); });

    beSearch = new QLineEdit(pnlContainer);
    beSearch->setObjectName(QStringLiteral("beSearch"));
    beSearch->setGeometry(33, 3, 192, 21);
    // The edit keeps the strip's height whatever a skin asks of line edits.
    beSearch->setStyleSheet(QStringLiteral("QLineEdit { min-height: 0px; padding: 0px 2px; }"));
    beSearchLeftButton = beSearch->addAction(SearchViewContactIcon(), QLineEdit::LeadingPosition);
    beSearchLeftButton->setObjectName(QStringLiteral("beSearchLeftButton"));
    beSearchRightButton = beSearch->addAction(SearchClearIcon(), QLineEdit::TrailingPosition);
    beSearchRightButton->setObjectName(QStringLiteral("beSearchRightButton"));
    beSearchRightButton->setVisible(false);
    // textChanged also fires when code sets or clears the text, so EndSearch and
    // SetSelectedSearchRecordProperties run through the same search path as typing.
    connect(beSearch, &QLineEdit::textChanged, this, &TfrmSearch::beSearchChange);
    // Going through the action keeps one rule for button and menu: trigger does nothing while the
    // action is disabled.
    connect(beSearchLeftButton, &QAction::triggered, this, [this] { actContact.trigger(); });
    connect(beSearchRightButton, &QAction::triggered, this, &TfrmSearch::EndSearch);

    cxBtnDial = new QPushButton(QStringLiteral("Dial"), pnlContainer);
    cxBtnDial->setObjectName(QStringLiteral("cxBtnDial"));
    cxBtnDial->setGeometry(226, 2, 70, 23);
    // The button itself stays enabled; without a selected number actDial is disabled and the click
    // has no effect.
    connect(cxBtnDial, &QPushButton::clicked, this, [this] { actDial.trigger(); });

    cxImgLogo = NewOverlay(pnlContainer, "cxImgLogo");
    cxImgLogo1 = NewOverlay(pnlContainer, "cxImgLogo1");
    cxImgReindexing = NewOverlay(pnlContainer, "cxImgReindexing");
    // Needs all three labels, so it follows their creation.
    PaintOverlays();
    for (QLabel* overlay : {cxImgLogo, cxImgLogo1, cxImgReindexing})
        overlay->installEventFilter(this);

    struct TActionDef
    {
        QAction* Action;
        const char* Name;
        QString Hint;
        int Image;
        void (TfrmSearch::*Execute)();
    };
    const TActionDef actions[] = {
        {&actDial, "actDial", QStringLiteral("Dial a Number"), 0, &TfrmSearch::actDialExecute},
        {&actContact, "actContact", QStringLiteral("View/Edit Contact"), 1,
         &TfrmSearch::actContactExecute},
        {&actSetOnTop, "actSetOnTop", {}, 3, &TfrmSearch::actSetOnTopExecute},
        {&actClearOnTop, "actClearOnTop", {}, 4, &TfrmSearch::actClearOnTopExecute},
        {&actHide, "actHide", {}, 2, &TfrmSearch::actHideExecute},
    };
    for (const TActionDef& def : actions)
    {
        def.Action->setObjectName(QString::fromLatin1(def.Name));
        def.Action->setToolTip(def.Hint);
        def.Action->setIcon(SearchActionIcon(def.Image));
        connect(def.Action, &QAction::triggered, this, def.Execute);
    }
    popSearch.setObjectName(QStringLiteral("popSearch"));
    popSearch.addAction(&actHide);
    popSearch.addSeparator();
    popSearch.addAction(&actContact);
    popSearch.addAction(&actDial);
    popSearch.addSeparator();
    popSearch.addAction(&actSetOnTop);
    popSearch.addAction(&actClearOnTop);
    // Refreshed just before the menu opens, as the timer's last update may be half a second old.
    connect(&popSearch, &QMenu::aboutToShow, this, &TfrmSearch::UpdateSearchActions);

    // The action states follow the selection and the window while it shows.
    FActionUpdate.setInterval(500);
    connect(&FActionUpdate, &QTimer::timeout, this, &TfrmSearch::UpdateSearchActions);
}

bool TfrmSearch::HasDial() const
{
    return FAppModule && FAppModule->HasDial();
}

void TfrmSearch::SetupShape()
{
    const bool dial = HasDial();
    // The edit ends at x = 225 and the Dial button covers 226 to 296, so 299 takes in both, while
    // 228 ends just after the edit.
    pnlContainer->resize(dial ? 299 : 228, 28);
    cxBtnDial->setVisible(dial);
    cxBtnDial->setEnabled(dial);
    actDial.setVisible(dial);
    FVisibleRect = QRect(0, 0, pnlContainer->width(), pnlContainer->height());
    setMask(QRegion(FVisibleRect));
    // The window is no larger than what shows: a window manager keeps a window
    // on the screen by its whole size, which would lift the strip off the
    // bottom of the work area.
    resize(FVisibleRect.size());
}

void TfrmSearch::PaintOverlays()
{
    cxImgLogo->setPixmap(SearchLogoPicture(true, palette()));
    cxImgLogo1->setPixmap(SearchLogoPicture(false, palette()));
    cxImgReindexing->setPixmap(SearchReindexingPicture(palette()));
}

// The overlays are finished pixmaps drawn from the palette and do not follow a new one by
// themselves.
void TfrmSearch::changeEvent(QEvent* aEvent)
{
    QWidget::changeEvent(aEvent);
    if (aEvent->type() == QEvent::PaletteChange)
        PaintOverlays();
}

// Falls back from the window's screen to the primary one, and to a fixed rectangle when there is
// no screen at all, so callers always get an area to place things in.
QRect TfrmSearch::WorkArea(const QWidget* aWindow)
{
    QScreen* screen = aWindow ? aWindow->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QString TfrmSearch::RegKey() const
{
    return QStringLiteral("\\Software\\Ostrel\\Qor\\Configuration\\") + objectName() +
           QStringLiteral("\\");
}

void TfrmSearch::setVisible(bool aVisible)
{
    // Two cases go straight to Qt: a call that changes nothing, and the hiding and showing that
    // come with a change of window flags. Without the second, switching the on-top state would end
    // the search and close its table.
    if (FChangingFlags || aVisible == !isHidden())
    {
        QWidget::setVisible(aVisible);
        return;
    }
    if (aVisible)
    {
        // Flags and position are settled before the window appears: changing flags on a shown
        // window would hide it again.
        LoadOnTop();
        ShowLogo();
        PlaceAtBottomRight();
        QWidget::setVisible(true);
        // Cleared only after the show, so moves that come with showing do not count as the user's.
        FPositioning = false;
        FActionUpdate.start();
        UpdateSearchActions();
        return;
    }
    QWidget::setVisible(false);
    FActionUpdate.stop();
    // The list is hidden before the table under it is closed.
    HideResults();
    if (FData)
        FData->CloseSearchTable();
}

void TfrmSearch::PlaceAtBottomRight()
{
    // Uses x plus width rather than QRect::right, which is one less. In a work area of 1920 by
    // 1040 at the origin, a strip of 299 by 28 lands at 1621, 1012.
    const QRect work = WorkArea(this);
    PlaceAt(QPoint(work.x() + work.width() - FVisibleRect.width(),
                   work.y() + work.height() - FVisibleRect.height()));
}

void TfrmSearch::PlaceAt(const QPoint& aPos)
{
    // Stored before the move, because moveEvent may run inside move and compares the new position
    // with this value.
    FPlacedAt = aPos;
    if (pos() != aPos)
        move(aPos);
}

// Clearing a filled edit fires beSearchChange, which hides the list and closes the query. An edit
// that is already empty sends no signal, so the record is cleared here as well. The logo comes
// last, over the emptied edit.
void TfrmSearch::EndSearch()
{
    beSearch->clear();
    ClearSearchRecord();
    ShowLogo();
}

void TfrmSearch::ClearSearchRecord()
{
    FSelectedSearchRecord = TSelectedSearchRecord();
}

// Takes over one row of the search as the selection and puts its name or number into the edit. A
// row out of range or a closed query clears both instead.
void TfrmSearch::SetSelectedSearchRecordProperties(int aDatasetRow, bool aIsContact)
{
    TDataset* rows = FData ? &FData->qrySearch : nullptr;
    if (rows && rows->Active() && aDatasetRow >= 0 && aDatasetRow < rows->RecordCount())
    {
        const auto value = [rows, aDatasetRow](const char* aField) {
            return rows->RowValue(aDatasetRow,
                                  rows->FieldByName(QString::fromLatin1(aField)).Index());
        };
        // Filled completely before the edit is touched, since the new text starts another search
        // and aDatasetRow may then mean a different row.
        TSelectedSearchRecord record;
        record.Name = value("name").toString();
        record.Number = value("fullnumber").toString();
        record.ContactID = VarToID(value("contact_id"));
        record.CompanyID = VarToID(value("company_id"));
        record.NumberID = VarToID(value("number_id"));
        record.ItemTypeId = VarToID(value("item_type_id"));
        record.PhoneTypeId = VarToID(value("phone_type_id"));
        FSelectedSearchRecord = record;
        // A text that differs from the current one runs the search again at once. If the chosen
        // text is empty, that run clears the record just stored.
        beSearch->setText(aIsContact ? record.Name : record.Number);
    }
    else
    {
        ClearSearchRecord();
        beSearch->clear();
    }
    FLastSearchTerm = beSearch->text();
    UpdateSearchActions();
}

void TfrmSearch::beSearchChange()
{
    const bool hasText = !beSearch->text().isEmpty();
    if (beSearchRightButton->isVisible() != hasText)
        beSearchRightButton->setVisible(hasText);
    try
    {
        RunSearch();
    }
    catch (...)
    {
        // A failed search (a closed database) is reported, never passed to Qt.
        TQorApplication::HandleException(QStringLiteral("frmSearch"), std::current_exception());
    }
}

// Empty text closes the query and drops the selection. Other text leaves the selected record
// alone, which lets SetSelectedSearchRecordProperties set the edit without losing the record it
// has just stored.
void TfrmSearch::RunSearch()
{
    const QString text = beSearch->text();
    if (text.isEmpty() || !FData)
    {
        HideResults();
        if (FData)
            FData->qrySearch.Close();
        ClearSearchRecord();
        UpdateSearchActions();
        return;
    }
    TSearchDataset& query = FData->qrySearch;
    query.SetSearchText(text);
    query.Open();
    ShowFound();
}

// Brings the list in line with the query's present state. It is called right after opening and
// again when delayed rows arrive, so it must work with the list hidden or already shown.
void TfrmSearch::ShowFound()
{
    TSearchDataset& query = FData->qrySearch;
    if (query.Waiting())
    {
        // The search rows are still being built (just after the start): the
        // list says so, and the answer takes its place when they come.
        ShowResults();
        // One row of height is enough while there is nothing to list.
        FSearchResults->SetFormHeight(1);
        FSearchResults->setWindowTitle(QStringLiteral("Searching..."));
        UpdateSearchActions();
        return;
    }
    const int items = query.RecordCount();
    const int contacts = query.NameCount();
    // Each name takes a heading row besides its items: 3 names with 5 items need a height of 8
    // rows.
    if (contacts + items <= 0)
    {
        HideResults();
        query.Close();
    }
    else
    {
        ShowResults();
        FSearchResults->SetFormHeight(contacts + items);
        FNoOfRows = contacts + items;
        FSearchResults->setWindowTitle(
            QStringLiteral("Found %1 contacts, %2 items").arg(contacts).arg(items));
    }
    UpdateSearchActions();
}

void TfrmSearch::ShowResults()
{
    // A list already on screen is left as it is, so focus and cursor are not disturbed at each
    // key.
    if (FSearchResults->isVisible())
        return;
    FSearchResults->SetPositioning(true);
    // Placed before it shows: a window shown without a place of its own is
    // placed by the window manager later, and that move read as the user's
    // drag, which took the bar along to wherever the list was put.
    PlaceResults();
    FSearchResults->show();
    // Typing must go on in the edit after the list appears. The cursor is set to the end with
    // nothing selected, as the next key would replace selected text.
    beSearch->setFocus();
    beSearch->deselect();
    beSearch->end(false);
    // Placed a second time because frameGeometry includes the window frame only once the window is
    // shown.
    AdustResultSize();
    FSearchResults->SetPositioning(false);
}

void TfrmSearch::HideResults()
{
    if (FSearchResults && FSearchResults->isVisible())
        FSearchResults->hide();
}

void TfrmSearch::AdustResultSize()
{
    if (!FSearchResults || !FSearchResults->isVisible())
        return;
    PlaceResults();
}

void TfrmSearch::PlaceResults()
{
    // Lives to the end of the method, so the move at the bottom still happens under it.
    TfrmSearchResults::TGridUpdate suspended(*FSearchResults);

    const QRect work = WorkArea(this);
    const QRect list = FSearchResults->frameGeometry();
    // The list goes above the strip if it can: a strip at y = 1012 and a list 300 high give 712.
    // With the strip at y = 100 the result is -200, above a work area starting at 0, so the list
    // moves below to 128.
    int top = y() - list.height();
    if (top < work.top())
    {
        // Below the strip when the list fits there (a bar at the top); else
        // at the top of the work area: below a bar at the bottom it would be
        // off the screen.
        top = y() + FVisibleRect.height();
        if (top + list.height() > work.y() + work.height())
            top = work.top();
    }
    // Aligned with the strip's left edge and pushed back only when it would pass the right edge: x
    // = 1621 with a width of 400 in an area 1920 wide becomes 1520.
    int left = x();
    if (left + list.width() > work.x() + work.width())
        left = work.x() + work.width() - list.width();
    FSearchResults->PlaceAt(QPoint(left, top));
}

void TfrmSearch::moveEvent(QMoveEvent* aEvent)
{
    QWidget::moveEvent(aEvent);
    // Moves the program made itself are not the user's.
    if (pos() == FPlacedAt || FPositioning)
        return;
    // While the list itself is being moved it leads, and placing it from here would work against
    // that move.
    if (FSearchResults && FSearchResults->isVisible() && FSearchResults->Moving())
        return;
    FMoving = true;
    AdustResultSize();
    FMoving = false;
}

// Ends a drag by bringing the strip back inside the work area: dropped at 1800, 1030 in an area of
// 1920 by 1040, a strip of 299 by 28 goes to 1621, 1012. The right and bottom edges are tested
// last and win if the area is smaller than the strip.
void TfrmSearch::ExitSizeMove()
{
    const QRect work = WorkArea(this);
    const int right = work.x() + work.width();
    const int bottom = work.y() + work.height();
    QPoint p = pos();
    if (p.x() < work.x())
        p.setX(work.x());
    if (p.y() < work.y())
        p.setY(work.y());
    if (p.y() + FVisibleRect.height() > bottom)
        p.setY(bottom - FVisibleRect.height());
    if (p.x() + FVisibleRect.width() > right)
        p.setX(right - FVisibleRect.width());
    // PlaceAt marks this as the program's own move, which moveEvent ignores, so the list has to be
    // placed by the call that follows.
    PlaceAt(p);
    AdustResultSize();
    FMoving = false;
}

bool TfrmSearch::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == cxImage1)
    {
        // The cast is made before the type is known; mouse may be used only in the cases for mouse
        // events.
        auto* mouse = static_cast<QMouseEvent*>(aEvent);
        switch (aEvent->type())
        {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton)
                return false;
            FDragging = true;
            // The distance from the window's corner to the pointer stays fixed during the drag.
            // Pressed at 1630, 1020 with the window at 1621, 1012 it is 9, 8, so a pointer at
            // 1500, 500 puts the window at 1491, 492.
            FDragOffset = mouse->globalPosition().toPoint() - pos();
            // No drag reaches this position, so moveEvent treats every step as the user's. With
            // the old value kept, passing over the last set place would be ignored and the list
            // would stay behind.
            FPlacedAt = QPoint(INT_MIN, INT_MIN);
            return true;
        case QEvent::MouseMove:
            if (FDragging)
                move(mouse->globalPosition().toPoint() - FDragOffset);
            return FDragging;
        case QEvent::MouseButtonRelease:
            if (!FDragging)
                return false;
            FDragging = false;
            ExitSizeMove();
            return true;
        default:
            return false;
        }
    }
    if ((aWatched == cxImgLogo || aWatched == cxImgLogo1 || aWatched == cxImgReindexing) &&
        aEvent->type() == QEvent::MouseButtonPress)
    {
        try
        {
            ActivateSearch();
        }
        catch (...)
        {
            TQorApplication::HandleException(QStringLiteral("frmSearch"), std::current_exception());
        }
        // The press is used up even when the activation failed and was reported.
        return true;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

void TfrmSearch::ShowLogo()
{
    // With the edit at 33, 3 and 192 wide, the label of 198 starts at 30, 4 and reaches 228,
    // hiding the edit's full width. It is raised because it shares the panel with the edit.
    FImgLogo->move(beSearch->x() - 3, beSearch->y() + 1);
    FImgLogo->show();
    FImgLogo->raise();
    beSearchLeftButton->setVisible(false);
    beSearchRightButton->setVisible(false);
}

void TfrmSearch::HideLogo()
{
    FImgLogo->hide();
    // Parked below the panel, which is 28 high. The clear button is not brought back here, since
    // beSearchChange shows it when there is text.
    FImgLogo->move(16, 86);
    beSearchLeftButton->setVisible(true);
}

void TfrmSearch::ShowReindexing()
{
    cxImgReindexing->move(beSearch->x() - 3, beSearch->y() + 1);
    cxImgReindexing->show();
    cxImgReindexing->raise();
    beSearchLeftButton->setVisible(false);
    beSearchRightButton->setVisible(false);
}

void TfrmSearch::HideReindexing()
{
    cxImgReindexing->hide();
    cxImgReindexing->move(16, 96);
    beSearchLeftButton->setVisible(true);
}

// Makes the edit ready after a click on an overlay, and first rebuilds the search table if the
// data has changed since. The last step is queued for the event loop with the list as its context,
// so it is dropped if the list is freed before then.
void TfrmSearch::ActivateSearch()
{
    if (FData && FData->DataChanged())
    {
        FData->SetDataChanged(false);
        if (!FImgLogo->isHidden())
            HideLogo();
        ShowReindexing();
        // The notice must be seen before the rebuild holds the window.
        cxImgReindexing->repaint();
        FData->RecreateSearchTable();
    }
    // Both overlays are tested because the rebuild branch may be skipped: then the logo is still
    // up, while after a rebuild it is the notice.
    if (!FImgLogo->isHidden())
        HideLogo();
    if (!cxImgReindexing->isHidden())
        HideReindexing();
    beSearch->setFocus();
    // While the user is about to type.
    if (FSearchResults)
        QTimer::singleShot(0, FSearchResults, &TfrmSearchResults::PrepareFirstShow);
}

// Ending the search brings the logo back over the edit. The next click on it goes through
// ActivateSearch, where the changed data is noticed and the table rebuilt. A hidden bar has
// already closed its table in setVisible.
void TfrmSearch::SearchDataChanged()
{
    if (isVisible())
        EndSearch();
}

// Must be paired with EndUpdate. The search ends first, while the table is still open, and the
// table is closed only after the grid's update has begun.
void TfrmSearch::BeginUpdate()
{
    EndSearch();
    FSearchResults->BeginGridUpdate();
    if (FData)
        FData->CloseSearchTable();
}

void TfrmSearch::EndUpdate()
{
    // The reverse order of BeginUpdate: the table is open again before the grid's update ends.
    if (FData)
        FData->OpenSearchTable();
    FSearchResults->EndGridUpdate();
}

// Derives the action states afresh from the selected record and the window, so it can be called at
// any time, as the timer does. The name decides about viewing and the number about dialing; the
// ids are not looked at.
void TfrmSearch::UpdateSearchActions()
{
    const TSelectedSearchRecord& record = FSelectedSearchRecord;
    const bool dial = !record.Number.isEmpty();
    const bool contact = !record.Name.isEmpty();
    actDial.setEnabled(dial);
    actContact.setEnabled(contact);
    beSearchLeftButton->setEnabled(contact);
    actDial.setToolTip(dial ? PlainToolTip(QStringLiteral("Dial ") + record.Number)
                            : QStringLiteral("Select a number to dial!"));
    actContact.setToolTip(contact ? PlainToolTip(QStringLiteral("View/Edit ") + record.Name)
                                  : QStringLiteral("Select a contact to view!"));
    const bool onTop = StaysOnTop();
    actSetOnTop.setVisible(!onTop);
    actClearOnTop.setVisible(onTop);
    actHide.setEnabled(isVisible());
    beSearch->setToolTip(actContact.toolTip());
    beSearchLeftButton->setToolTip(actContact.toolTip());
}

void TfrmSearch::actContactExecute()
{
    // The handler is optional; without one the action does nothing.
    if (ShowContact)
        ShowContact(FSelectedSearchRecord);
}

void TfrmSearch::actDialExecute()
{
    QMessageBox::information(nullptr, QCoreApplication::applicationName(),
                             QStringLiteral("Calling Number: ") + FSelectedSearchRecord.Number);
}

void TfrmSearch::actHideExecute()
{
    // Goes through setVisible, so the list is hidden and the search table closed too.
    hide();
    // Saved with the other options when the program ends.
    if (FOptions && FOptions->Manager())
        FOptions->Manager()->SetShowSearchBarOnStart(false);
}

void TfrmSearch::actSetOnTopExecute()
{
    if (!StaysOnTop())
        SetStaysOnTop(true);
    UpdateSearchActions();
}

void TfrmSearch::actClearOnTopExecute()
{
    if (StaysOnTop())
        SetStaysOnTop(false);
    UpdateSearchActions();
}

bool TfrmSearch::StaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TfrmSearch::SetStaysOnTop(bool aOnTop)
{
    if (StaysOnTop() == aOnTop)
        return;
    // Changing the flags hides a shown window; that is no hiding of the bar.
    const bool shown = isVisible();
    // Read before the flags change, because the window is set up anew by that and may not come
    // back at its old place.
    const QPoint at = pos();
    FChangingFlags = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, aOnTop);
    if (shown)
    {
        PlaceAt(at);
        // Calls the base method, since this is the same bar coming back and not a new showing: the
        // overlay, the stored setting and the corner position must stay out of it.
        QWidget::setVisible(true);
    }
    FChangingFlags = false;
}

void TfrmSearch::LoadOnTop()
{
    bool onTop = false;
    try
    {
        TRegistry registry;
        if (registry.OpenKey(RegKey(), true))
            onTop = ReadBoolDef(registry, SearchBarOnTopValue, false);
    }
    catch (const std::exception&)
    {
        // A value of another type reads as the default.
    }
    // Outside the try block, so a failed read still applies the default of not staying on top.
    SetStaysOnTop(onTop);
}

// Runs in the destructor, where an escaping exception would end the program, so registry errors
// stop here.
void TfrmSearch::SaveOnTop()
{
    try
    {
        TRegistry registry;
        if (registry.OpenKey(RegKey(), true))
            registry.WriteBool(SearchBarOnTopValue, StaysOnTop());
    }
    catch (const std::exception&)
    {
        // Called while the bar is freed: a setting that cannot be kept is lost.
    }
}
