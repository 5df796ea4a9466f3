#pragma once

#include "TABSDatabase.h"
#include "TDatasetRows.h"
#include "TField.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EDatabaseError;

enum TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsCalcFields // inside OnCalcFields
};

// What an error event decides: daFail raises the error to the caller, daAbort
// ends the operation silently (EAbort), daRetry runs it again.
enum TDataAction
{
    daFail,
    daAbort,
    daRetry
};

// Rows of a table or query held in memory with a current row, fields by name,
// editing, calculated and lookup fields and the events the data module hooks.
//
// Changes are announced twice: the events (std::function members, one handler
// each, never suspended) are for the data module; the signals are for the
// controls (the item model adapter, master-detail links) and stop while the
// notifications are suspended (DisableControls). Resuming the last level
// announces a reset, so controls catch up at once; a table whose database
// changed meanwhile (statements, other programs) reads its rows again first.
// Otherwise the rows are a snapshot of the last read and of this dataset's
// own writes.
class TDataset : public QObject
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TDataset&)>;
    using TErrorEvent = std::function<void(TDataset&, const EDatabaseError&, TDataAction&)>;

    explicit TDataset(TABSDatabase* aDatabase = nullptr, QObject* aParent = nullptr);
    ~TDataset() override;

    TABSDatabase* Database() const { return FDatabase; }
    void SetDatabase(TABSDatabase* aDatabase);

    // Reads the rows; the first row becomes current.
    void Open();
    // Drops the rows; a pending change is lost (the module posts first).
    void Close();
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool aActive);
    // Reads the rows again and keeps the current row where it still exists.
    void Refresh();
    TDataSetState State() const { return FState; }
    virtual bool ReadOnly() const { return false; }

    // Fields. Data fields come from the table or result set on the first open;
    // calculated and lookup fields are added by the owner, before or after it.
    int FieldCount() const { return int(FFields.size()); }
    TField& Fields(int aIndex) const { return *FFields.at(size_t(aIndex)); }
    TField* FindField(const QString& aName) const;
    // Raises EDatabaseError when there is no such field.
    TField& FieldByName(const QString& aName) const;
    // Declares a stored field before the first open, so that handlers
    // (OnChange) can be hooked early; the open fills in its type and width.
    // A width aSize > 0 is the field's own, when narrower than its column's:
    // the field then takes no longer text (and editors bound to it neither).
    TField& AddField(const QString& aName, int aSize = 0);
    TField& AddCalculatedField(const QString& aName, TFieldType aType, int aSize = 0);
    // aKeyFields of this dataset against aLookupKeyFields of aLookupDataSet (both
    // ";"-separated), giving aResultField of the row found.
    TField& AddLookupField(const QString& aName, TFieldType aType, int aSize,
                           const QString& aKeyFields, TDataset* aLookupDataSet,
                           const QString& aLookupKeyFields, const QString& aResultField);

    // Navigation; each first posts or cancels a pending change (CheckBrowseMode).
    void First();
    void Next();
    void Prior();
    void Last();
    // After Next on the last row, and always when empty.
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    int RecordCount() const { return int(FRows.size()); }
    bool IsEmpty() const { return FRows.empty(); }
    // Zero-based current row, -1 when there is none.
    int CurrentRow() const { return FCurrent; }
    void SetCurrentRow(int aRow);
    // Makes the first row whose aFieldName equals aValue current.
    bool Locate(const QString& aFieldName, const QVariant& aValue);
    // aResultField of the first row whose aKeyField equals aKeyValue; empty when
    // none. Does not move the current row.
    QVariant Lookup(const QString& aKeyField, const QVariant& aKeyValue,
                    const QString& aResultField);

    // Editing. Insert puts the new row before the current one, Append after the
    // last; Post writes it and moves it to its place in the dataset's order.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending change when there is one, else cancels the edit state.
    void CheckBrowseMode();
    bool Modified() const { return FModified || !FHeldEdits.empty(); }
    // An edit of the current row that a control holds back (the text of a
    // large note, written when the typing pauses): it goes into the row
    // before the row is posted or left, also while the controls'
    // notifications are suspended; a cancel or close drops it. One per
    // control; an empty aWrite withdraws it.
    void HoldEdit(const QObject* aControl, std::function<void()> aWrite);
    // Runs and forgets the held edits.
    void WriteHeldEdits();

    // Suspends the control notifications; one level per call.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Value of any row, for the item model adapter.
    QVariant RowValue(int aRow, int aField) const;
    // The values of some fields of a row for one look, without keeping a row
    // that was not read yet: a scan over every row (a filter reading each
    // row's texts once) then leaves the memory as it was.
    QVector<QVariant> PeekValues(int aRow, const std::vector<int>& aFields) const;
    // Stable identity of a row (the table's rowid, else its position at read).
    qint64 RowId(int aRow) const { return FRows.RowIdAt(size_t(aRow)); }

    // Master-detail: a detail follows this dataset's current row (MasterChanged).
    void AttachDetail(TDataset* aDetail);
    void DetachDetail(TDataset* aDetail);

    // Events of the data module.
    TNotifyEvent OnCalcFields;
    TNotifyEvent OnNewRecord;
    TNotifyEvent AfterOpen;
    TNotifyEvent BeforeClose;
    TNotifyEvent AfterInsert;
    TNotifyEvent BeforePost;
    TNotifyEvent AfterPost;
    TNotifyEvent AfterCancel;
    TNotifyEvent AfterDelete;
    TNotifyEvent AfterScroll;
    // The failed operation's error; the handler may Cancel and set the action.
    TErrorEvent OnPostError;
    TErrorEvent OnEditError;
    TErrorEvent OnDeleteError;

signals:
    // Before and after: the whole contents change (open, close, refresh, resume).
    void AboutToReset();
    void ResetDone();
    void RowsAboutToBeInserted(int aFirst, int aLast);
    void RowsInserted(int aFirst, int aLast);
    void RowsAboutToBeRemoved(int aFirst, int aLast);
    void RowsRemoved(int aFirst, int aLast);
    // One row moves from aFrom to aTo (its index once moved): a posted row
    // taking its place in the order.
    void RowsAboutToBeMoved(int aFrom, int aTo);
    void RowsMoved(int aFrom, int aTo);
    // Values of rows changed (edit, post, cancel, calculation).
    void RowsChanged(int aFirst, int aLast);
    void CurrentChanged(int aRow);
    void StateChanged(TDataSetState aState);

protected:
    using TRow = TDatasetRow;

    // Stands for a stored value (a blob) that is read only when first asked
    // for, so pictures of rows nobody looks at never fill the memory.
    struct TDeferredValue
    {
        friend bool operator==(const TDeferredValue&, const TDeferredValue&) { return true; }
    };
    static QVariant DeferredValue() { return QVariant::fromValue(TDeferredValue()); }
    static bool IsDeferred(const QVariant& aValue)
    {
        return aValue.metaType() == QMetaType::fromType<TDeferredValue>();
    }
    // Reads a deferred value of a row; empty when it cannot.
    virtual QVariant LoadDeferred(const TRow& aRow, const TField& aField) const;
    // Reads the data values of an unread row into its Values (FieldCount long).
    virtual void LoadRow(TRow& aRow) const;

    // Creates or refreshes the data fields (AddDataField) and returns the rows,
    // with their data values read or unread (LoadRow), or only their ids.
    virtual TDatasetRows FetchRows() = 0;
    // Write a posted row; aRow gets its stored values back (and its RowId).
    virtual void InsertRow(TRow& aRow);
    virtual void UpdateRow(const TRow& aOld, TRow& aRow);
    virtual void DeleteRow(const TRow& aRow);
    // Re-reads the stored values of a row; false when it no longer exists.
    virtual bool ReloadRow(TRow& aRow);
    // Dataset order, for placing a posted row; the default keeps it in place.
    virtual bool RowLessThan(const TRow& aLeft, const TRow& aRight) const;
    virtual bool HasOrder() const { return false; }
    // Called before a new row gets its values (master-detail link values).
    virtual void InitNewRow(TRow& aRow);

    // Finds or makes the data field of a result column.
    TField& AddDataField(const QString& aName, TFieldType aType, int aSize, bool aRequired,
                         bool aHasDefault, int aColumn);
    // Between the two, AddDataField marks the columns that still exist; the
    // others read empty afterwards (aRemoveStale: are deleted, for result sets
    // whose columns change with their text).
    void BeginFieldRefresh();
    void EndFieldRefresh(bool aRemoveStale = false);
    // The fields of stored columns, in column order.
    std::vector<TField*> DataFields() const;
    static bool HasDefault(const TField& aField) { return aField.FHasDefault; }
    static int ColumnOf(const TField& aField) { return aField.FColumn; }
    TRow NewRowBuffer() const;

    // Whether resuming the notifications reads the rows again when the
    // database changed meanwhile; a query would run its statements again.
    virtual bool RequeryOnResume() const { return false; }
    // Called when the master's current row or its values changed.
    virtual void MasterChanged() {}
    // The dataset this one follows; null when none or when it was destroyed.
    TDataset* Master() const { return FMaster; }

    // Reads the rows again; the current row stays (aKeepCurrent) or is the first.
    void Requery(bool aKeepCurrent);

    [[noreturn]] void RaiseError(const QString& aMessage) const;
    [[noreturn]] void RaiseReadOnly() const;
    void CheckActive() const;

private:
    friend class TField;
    friend class TABSDatabase;

    TField& CreateField(const QString& aName, TFieldType aType, int aSize, TFieldKind aKind);
    const QVariant* ActiveValueIfAny(int aField) const;
    // The value, a deferred one or one of an unread row read and kept in the row.
    const QVariant& Resolved(const TRow& aRow, int aField) const;
    void ReadRow(TRow& aRow) const;
    // The row, read first when it was not yet (before it is edited or compared).
    TRow& ReadyRow(TRow& aRow) const;
    void SetFieldValue(TField& aField, const QVariant& aValue);
    void CalculateRow(TRow& aRow);
    void CalculateAll();
    void PrepareRows(TDatasetRows& aRows);
    QVariant LookupValue(const TField& aField, const TRow& aRow);
    void InvalidateLookupIndexes();
    void SetState(TDataSetState aState);
    void MoveTo(int aRow, bool aForce = false);
    void StartInsert(int aPosition);
    void ValidateRow(const TRow& aRow) const;
    bool InternalPost();
    void InternalEdit();
    void PlacePostedRow();
    void RemoveRowAt(int aRow);
    void RunWithErrorEvent(const TErrorEvent& aEvent, const std::function<void()>& aOperation);
    // Announcements to controls and details, dropped while suspended.
    bool Announcing() const { return FDisableCount == 0; }
    void AnnounceReset(const std::function<void()>& aChange);
    void AnnounceRowChanged(int aRow);
    TABSDatabase::TChangeStamp CurrentStamp() const;
    bool RowsAreCurrent() const;
    void NotifyDetails();

    TABSDatabase* FDatabase = nullptr;
    std::vector<std::unique_ptr<TField>> FFields;
    QHash<QString, TField*> FFieldsByName; // folded names
    TDatasetRows FRows;
    int FCurrent = -1;
    bool FEof = true;
    bool FBof = true;
    TDataSetState FState = dsInactive;
    std::optional<TRow> FSavedRow; // the edited row before the edit
    bool FModified = false;
    std::vector<std::pair<const QObject*, std::function<void()>>> FHeldEdits;
    TRow* FCalcRow = nullptr;
    int FDisableCount = 0;
    bool FChangedWhileDisabled = false;
    // The database's change stamp when the rows were read, kept up to date by
    // this dataset's own writes.
    TABSDatabase::TChangeStamp FReadStamp;
    bool FRecalculating = false;
    std::vector<TDataset*> FDetails;
    TDataset* FMaster = nullptr;
    // Lookup indexes: field name -> key text -> first row.
    QHash<QString, QHash<QString, int>> FLookupIndexes;
    std::vector<TField*> FStaleDataFields;
};
