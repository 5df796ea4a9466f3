#pragma once

#include "TDataset.h"

#include <optional>

struct sqlite3_stmt;

// The rows of one table, in the order of a named index (or of columns, or of
// the row id), optionally only those that belong to a master dataset's
// current row. Field types, widths and required marks come from the table's
// declaration (NVARCHAR(N), VARCHAR(N), INTEGER, DATETIME, BLOB, NOT NULL).
class TABSTable : public TDataset
{
    Q_OBJECT

public:
    explicit TABSTable(TABSDatabase* aDatabase = nullptr, QObject* aParent = nullptr);
    ~TABSTable() override;

    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& aName);
    // Order by an index of the table, by name ("IDX_CONTACTS_NAME_LASTNAME").
    const QString& IndexName() const { return FIndexName; }
    void SetIndexName(const QString& aName);
    // Order by columns instead, ";"-separated ("contact_id;number").
    const QString& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& aNames);
    // Only rows whose leading order columns equal aMasterFields (";"-separated)
    // of aMaster's current row; a new row gets those values. No master row, or
    // an empty key, gives no rows. Pass nullptr to drop the link.
    void SetMasterSource(TDataset* aMaster, const QString& aMasterFields);
    TDataset* MasterSource() const { return Master(); }
    const QString& MasterFields() const { return FMasterFields; }

    // The auto number the engine gave the last row this dataset posted; -1
    // before the first.
    qint64 LastAutoNumber() const { return FLastAutoNumber; }
    // Rows read only when first asked for (shown, navigated to, edited):
    // opening a table of a hundred thousand rows then reads only their
    // ids in order. Set before opening.
    bool RowsOnDemand() const { return FRowsOnDemand; }
    void SetRowsOnDemand(bool aOnDemand) { FRowsOnDemand = aOnDemand; }

    // Deletes every row of the table (not only the linked ones).
    void EmptyTable();
    bool Exists() const;

protected:
    TDatasetRows FetchRows() override;
    void InsertRow(TRow& aRow) override;
    void UpdateRow(const TRow& aOld, TRow& aRow) override;
    void DeleteRow(const TRow& aRow) override;
    bool ReloadRow(TRow& aRow) override;
    bool RowLessThan(const TRow& aLeft, const TRow& aRight) const override;
    bool HasOrder() const override { return true; }
    void InitNewRow(TRow& aRow) override;
    void MasterChanged() override;
    bool RequeryOnResume() const override { return true; }
    QVariant LoadDeferred(const TRow& aRow, const TField& aField) const override;
    void LoadRow(TRow& aRow) const override;

private:
    struct TOrderColumn
    {
        QString Name;
        int Field = -1;
        bool Descending = false;
        bool NoCase = false;
    };

    void ReadFields();
    void ReadOrder();
    std::optional<QVariantList> MasterKey() const;
    QString ColumnList() const;
    // The statement that reads one row by its id, made once per fields read.
    const QString& RowSql() const;
    // Reads row aRow.RowId into aRow; SQLite's result (SQLITE_ROW: found).
    int ReadRowById(TRow& aRow) const;
    void ReadValues(sqlite3_stmt* aStatement, TRow& aRow) const;
    void CheckNotActive(const char* aWhat) const;

    QString FTableName;
    QString FIndexName;
    QString FIndexFieldNames;
    QString FMasterFields;
    std::vector<TOrderColumn> FOrder;
    std::optional<QVariantList> FLinkKey;
    qint64 FLastAutoNumber = -1;
    bool FRowsOnDemand = false;
    mutable QString FRowSql;
};
