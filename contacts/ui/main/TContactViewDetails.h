#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QGroupBox;
class QModelIndex;
class QPoint;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeView;
class QWidget;
class TAddressCardView;
class TDataset;
class TDBRichViewEdit;
class TDetailNavigator;
class TGroupedRowsModel;
class TRichEditActions;
class TfrmContactView;

// The detail panels of the current contact: the numbers and net items side by
// side above the addresses and notes tabs, each list with its navigator, the
// number editor's drop-down, the note preview with its editing toolbar, and
// the keys and cursor of the grids.
class TContactViewDetails : public QObject
{
    Q_OBJECT

public:
    // The columns of the address cards' model, in the order bound.
    enum TAddressColumn
    {
        AddressType,
        AddressStreet,
        AddressNo,
        AddressCountry,
        AddressArea,
        AddressCity,
        AddressLat,
        AddressLong
    };

    explicit TContactViewDetails(TfrmContactView& aView);

    // Binds the lists to the current contact's tables of the database module.
    void BindDetailPanels();
    void UpdateDetailCaptions();
    // The height the numbers and net items keep at least (the design's, the
    // stored one, or where the user put the splitter); they grow beyond it
    // with their rows while the addresses keep their minimum.
    int NumbersBaseHeight() const { return FNumbersBaseHeight; }
    void SetNumbersBaseHeight(int aHeight);
    void FitNumbersToRows();
    void ShowNotePreview(bool aHasNote);

    // ---- components ----
    QSplitter* dxLayoutDockContDetails;
    QWidget* dxDockPanelNumbersNetstuff;
    QGroupBox* gbNumbers;
    QGroupBox* gbNetstuff;
    QTreeView* cxGridNumbersDBTableView1;
    TDetailNavigator* navNumbers;
    QTreeView* cxGridNetstuffDBTableView1;
    TDetailNavigator* navNetstuff;
    QToolButton* btnNetstuffGo;
    QTabWidget* dxTabContAdrNotes;
    QWidget* dxDockPanelAddresses;
    QGroupBox* gbAddresses;
    TAddressCardView* cxGridAddressesDBCardView1;
    TDetailNavigator* navAddresses;
    QWidget* dxDockPanelNotes;
    QGroupBox* gbNotes;
    QTableView* tvNotes;
    TDetailNavigator* navNotes;
    QGroupBox* gbNotePreview;
    // The editing toolbar of the preview, showing commands of alNotes.
    QToolBar* dxBarNotes;
    TDBRichViewEdit* DBRichViewEditNotesByContact;
    QPushButton* cxBtnEditNote;
    // The editing commands of the preview; their keys act only in it.
    TRichEditActions* alNotes;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void CreateDetailPanels();
    void CreateNotesPanel();
    void CreateNotesToolbar();
    // A grouped detail list of the current contact: the view follows the
    // dataset's current row and moves it.
    TGroupedRowsModel* BindGroupedList(QTreeView* aView, TDataset& aDataset,
                                       const QStringList& aColumns);
    void OpenNetItem();
    void ShowNumberEditor(const QModelIndex& aIndex);
    void DeleteDetailRow(TDataset& aDataset);
    void DeleteNote();
    void ResizeNumbersNetstuff();
    // The height the grid's rows (groups and items) take.
    static int RowsHeight(const QTreeView& aGrid);
    // A key the grid aGrid answers as its navigator; false for other keys.
    bool GridKeyPress(QObject* aGrid, int aKey);
    void UpdateGridCursor(QTreeView* aGrid, const QPoint& aPosition);

    TfrmContactView& FView;
    int FNumbersBaseHeight;
    // Fits the numbers once the grids and the splitter have settled.
    QTimer FFitNumbers;
};
