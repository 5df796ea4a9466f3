#pragma once

#include "uSearchResultsHeight.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <climits>

class QTableView;
class TSearchResultsModel;
class TfrmSearch;

// The stay-on-top list of what the search bar found: one bold row per person
// with the person's numbers under it. The bar owns it, shows it while a
// search finds rows and keeps it attached just above itself (below when
// there is no room above); dragging either window moves the other. A double
// click hands the row to the bar as its selection.
class TfrmSearchResults : public QWidget
{
public:
    static constexpr int DefaultClientHeight = 296;
    // The grid draws no lines between its rows.
    static constexpr int GridLineWidth = 0;

    // aOwner may be null (then nothing follows the list and nothing is selected).
    explicit TfrmSearchResults(TfrmSearch* aOwner);
    ~TfrmSearchResults() override;

    // True while this window moves the search bar.
    bool Moving() const { return FMoving; }
    void SetMoving(bool aValue) { FMoving = aValue; }
    // True while the bar places this window; its moves are then not passed on.
    bool Positioning() const { return FPositioning; }
    void SetPositioning(bool aValue) { FPositioning = aValue; }
    // The caption bar and the frame: window height minus client height.
    int FormCaptionHeight() const;
    // Full number of the last double-clicked number row.
    const QString& SelectedNumber() const { return FSelectedNumber; }

    QTableView* Grid() const { return cxGridSearchResults; }
    TSearchResultsModel* Model() const { return FModel; }

    // Sizes the list for aNoOfRows rows (group rows plus data rows) and puts
    // it right above the bar.
    void SetFormHeight(int aNoOfRows);
    // Shrinks the list to its rows, at most the default height.
    void AdjustFormHeight();
    void SetDefaultFormHeight();

    // Grid measures, in pixels.
    int GridRowHeight(bool aRowOnly) const;
    int GridFixedHeight() const;
    int GridContentHeight() const;
    TSearchResultsMeasures Measures() const;

    // Puts the bar against the list: right under it when the list is above
    // the bar, right over it otherwise, inside the work area.
    void MoveSearchBar();
    // End of a move by the user: the list back inside the work area, the bar
    // following it.
    void ExitSizeMove();
    // Moves the window without passing the move on to the bar.
    void PlaceAt(const QPoint& aPos);

    // Draws the list once out of sight, before it first shows: its first
    // showing then finds its fonts, style and layout ready instead of making
    // them while the user waits for the rows of a key stroke. Once only.
    void PrepareFirstShow();

    // Suspends and resumes the grid's painting; levels nest.
    void BeginGridUpdate();
    void EndGridUpdate();
    // Suspends the grid's painting for its lifetime.
    class TGridUpdate
    {
    public:
        explicit TGridUpdate(TfrmSearchResults& aResults) : FResults(aResults)
        {
            FResults.BeginGridUpdate();
        }
        ~TGridUpdate() { FResults.EndGridUpdate(); }
        TGridUpdate(const TGridUpdate&) = delete;
        TGridUpdate& operator=(const TGridUpdate&) = delete;

    private:
        TfrmSearchResults& FResults;
    };

protected:
    void moveEvent(QMoveEvent* aEvent) override;

private:
    void tvSrcRezDblClick(const QModelIndex& aIndex);
    void SelectGridRecord(const QModelIndex& aIndex, bool aIsData);

    TfrmSearch* FOwner;
    QTableView* cxGridSearchResults;
    TSearchResultsModel* FModel;
    bool FMoving = false;
    bool FPositioning = true;
    QString FSelectedNumber;
    // Where this window was last put by the program; moves to there are not
    // the user's (window moves may be reported after the fact).
    QPoint FPlacedAt{INT_MIN, INT_MIN};
    // The height of the window's frame above and below it when it was last
    // placed: the window manager frames a new window only after it shows.
    int FPlacedCaption = 0;
    int FUpdateLevel = 0;
    bool FPrepared = false;
    // The window system tells no end of a drag: the drag has ended once the
    // moves stop for a moment.
    QTimer FMoveEnd;
};
