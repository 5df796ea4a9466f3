#pragma once

#include "TSelectedSearchRecord.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TdmZubContactsMain;
class TdmABSData;
class TdmZubOptions;
class TfrmSearchResults;

// The search bar: a small borderless strip at the bottom right of the work
// area with the search edit, a Dial button when dialling is available and a
// grip to drag it by (carrying its menu). Every change of the edit text
// searches the search cache of the database module and shows the
// rows in the results list above the bar; a double click there selects a
// person or a number, which View Contact hands to the main window.
//
// It needs the database module for searching; the application module
// (offering dialling) and the main window are optional.
class TfrmSearch : public QWidget
{
public:
    // aAppModule: whether dialling is offered; none when null. aOptions: where
    // Hide keeps the bar from showing at the next start; none when null.
    // aData: the database module it searches; it finds nothing when null.
    TfrmSearch(TdmABSData* aData, const TdmZubContactsMain* aAppModule, TdmZubOptions* aOptions,
               QWidget* aParent = nullptr);
    TdmABSData* Data() const { return FData; }
    ~TfrmSearch() override;

    // The main window's move to the selected person; when unset View Contact
    // does nothing. The main window shows itself first when hidden.
    std::function<void(const TSelectedSearchRecord&)> ShowContact;

    bool Moving() const { return FMoving; }
    void SetMoving(bool aValue) { FMoving = aValue; }
    // The visible strip in window coordinates.
    const QRect& VisibleRect() const { return FVisibleRect; }
    const TSelectedSearchRecord& SelectedSearchRecord() const { return FSelectedSearchRecord; }
    // Registry key of the bar's own settings.
    QString RegKey() const;
    TfrmSearchResults* SearchResults() const { return FSearchResults; }
    // Rows of the last search that found something (names plus items).
    int NoOfRows() const { return FNoOfRows; }
    const QString& LastSearchTerm() const { return FLastSearchTerm; }

    // The work area of the screen a window is on: the desktop without panels.
    static QRect WorkArea(const QWidget* aWindow);

    // Empties the edit (ending the search), the selection, and shows the logo.
    void EndSearch();
    void ClearSearchRecord();
    // The results row aDatasetRow of the search dataset becomes the selection
    // (-1: none) and the edit shows its name (aIsContact) or its number.
    void SetSelectedSearchRecordProperties(int aDatasetRow, bool aIsContact);
    // Places the results list against the bar.
    void AdustResultSize();
    void PlaceResults();
    // Around a maintenance operation on the database: the search ends and
    // the search cache stays closed until EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    void UpdateSearchActions();
    // Start searching (a click on the logo): rebuilds a stale search cache
    // first, then opens the edit.
    void ActivateSearch();
    // End of a move by the user: the strip back inside the work area.
    void ExitSizeMove();
    // Moves the bar without passing the move on to the results list.
    void PlaceAt(const QPoint& aPos);
    bool StaysOnTop() const;

    void setVisible(bool aVisible) override;

    // ---- components ----
    QWidget* pnlContainer;
    QLabel* cxImage1;
    QLineEdit* beSearch;
    QPushButton* cxBtnDial;
    QLabel* cxImgLogo;
    QLabel* cxImgLogo1;
    QLabel* cxImgReindexing;
    QMenu popSearch;
    QAction actDial;
    QAction actContact;
    QAction actSetOnTop;
    QAction actClearOnTop;
    QAction actHide;
    // The edit's left (view contact) and right (clear) buttons.
    QAction* beSearchLeftButton;
    QAction* beSearchRightButton;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void moveEvent(QMoveEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    void CreateComponents();
    bool HasDial() const;
    void SetupShape();
    // The overlays are drawn in the skin's colours: again when it changes.
    void PaintOverlays();
    void PlaceAtBottomRight();
    void RunSearch();
    // The caption, size and rows of the list for the search dataset as it
    // stands (or that it is still searching).
    void ShowFound();
    void ShowResults();
    void HideResults();
    void ShowLogo();
    void HideLogo();
    void ShowReindexing();
    void HideReindexing();
    void SetStaysOnTop(bool aOnTop);
    void LoadOnTop();
    void SaveOnTop();
    void SearchDataChanged();

    void beSearchChange();
    void actContactExecute();
    void actDialExecute();
    void actHideExecute();
    void actSetOnTopExecute();
    void actClearOnTopExecute();

    QRect FVisibleRect;
    TfrmSearchResults* FSearchResults = nullptr;
    bool FMoving = false;
    bool FPositioning = true;
    int FNoOfRows = 0;
    TSelectedSearchRecord FSelectedSearchRecord;
    QString FLastSearchTerm;
    QLabel* FImgLogo = nullptr;
    QPoint FPlacedAt{INT_MIN, INT_MIN};
    // The grip drag: where the mouse took the window, relative to its corner.
    TdmABSData* FData;
    const TdmZubContactsMain* FAppModule;
    TdmZubOptions* FOptions;
    bool FDragging = false;
    QPoint FDragOffset;
    QTimer FActionUpdate;
    bool FChangingFlags = false;
};
