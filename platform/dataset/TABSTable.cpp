/*
 * Supplies a dataset with the rows of one SQLite table and writes its edits back, using the rowid
 * as each row's identity. FetchRows reads the columns first, then the order, which looks up fields
 * by name, and then selects the rows; single rows are later read, updated and deleted by rowid.
 * FOrder serves both the ORDER BY clause and RowLessThan, and its leading columns carry the master
 * link whose values FLinkKey keeps. Blobs, and with rows on demand whole rows, are only marked at
 * first and are read later through LoadDeferred and LoadRow.
 */
#include "TABSTable.h"

#include "EDatabaseError.h"
#include "TABSDatabase.h"
#include "TABSTransaction.h"
#include "uSqliteHelpers.h"

#include <limits>

namespace
{
// Splits a ";"-separated list and trims each name: "contact_id; number;" gives contact_id and
// number, and an empty string gives an empty list.
QStringList SplitNames(const QString& aNames)
{
    QStringList names;
    for (const QString& name : aNames.split(';', Qt::SkipEmptyParts))
        names << name.trimmed();
    return names;
}

QString ColumnText(sqlite3_stmt* aStatement, int aColumn)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(aStatement, aColumn));
    return QString::fromUtf8(text, sqlite3_column_bytes(aStatement, aColumn));
}

// Holds only the id and the mark that the values are still to be read; LoadRow reads them by that
// id.
TDatasetRow UnreadRow(qint64 aRowId)
{
    TDatasetRow row;
    row.RowId = aRowId;
    row.Unread = true;
    return row;
}
} // namespace

TABSTable::TABSTable(TABSDatabase* aDatabase, QObject* aParent) : TDataset(aDatabase, aParent) {}

TABSTable::~TABSTable() = default;

// The name and the order shape the SQL and the rows already held, so they may change only while
// the table is closed.
void TABSTable::CheckNotActive(const char* aWhat) const
{
    if (Active())
        RaiseError(QStringLiteral("Cannot change the %1 of an open table")
                       .arg(QString::fromLatin1(aWhat)));
}

void TABSTable::SetTableName(const QString& aName)
{
    CheckNotActive("table name");
    FTableName = aName;
}

void TABSTable::SetIndexName(const QString& aName)
{
    CheckNotActive("index");
    FIndexName = aName;
    FIndexFieldNames.clear();
}

void TABSTable::SetIndexFieldNames(const QString& aNames)
{
    CheckNotActive("index");
    FIndexFieldNames = aNames;
    // The two ways to order exclude each other. An index name left here would win, since ReadOrder
    // looks at it first.
    FIndexName.clear();
}

void TABSTable::SetMasterSource(TDataset* aMaster, const QString& aMasterFields)
{
    if (Master())
        Master()->DetachDetail(this);
    FMasterFields = aMasterFields;
    if (aMaster)
        aMaster->AttachDetail(this);
    // The rows of an open table were chosen by the old link, so they are read again at once.
    if (Active())
    {
        CheckBrowseMode();
        Requery(false);
    }
}

// Answers false, without raising, when no database is open. The name is compared without case, as
// SQLite itself does for table names, and a view does not count.
bool TABSTable::Exists() const
{
    sqlite3* handle = Database() ? Database()->Handle() : nullptr;
    if (!handle)
        return false;
    TStatementPtr statement = PrepareStatement(
        handle, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                               "COLLATE NOCASE"));
    BindValue(statement.get(), 1, FTableName);
    return sqlite3_step(statement.get()) == SQLITE_ROW;
}

void TABSTable::ReadFields()
{
    sqlite3* handle = Database()->CheckedHandle();
    TStatementPtr info = PrepareStatement(
        handle, QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(FTableName)));
    BeginFieldRefresh();
    int column = 1; // column 0 of every read is the row id
    int result;
    // Each row of table_info describes one column: name, declared type, NOT NULL flag, default and
    // place in the primary key, in result columns 1 to 5. The place counts from 1, and 0 means the
    // column is not in the key.
    while ((result = sqlite3_step(info.get())) == SQLITE_ROW)
    {
        const QString name = ColumnText(info.get(), 1);
        int size = 0;
        TFieldType type = FieldTypeFromDeclaration(ColumnText(info.get(), 2), &size);
        const bool notNull = sqlite3_column_int(info.get(), 3) != 0;
        const bool hasDefault = sqlite3_column_type(info.get(), 4) != SQLITE_NULL;
        const bool primaryKey = sqlite3_column_int(info.get(), 5) != 0;
        // SQLite makes a sole INTEGER PRIMARY KEY column another name for the rowid and numbers it
        // itself, hence the auto number type.
        if (primaryKey && type == ftInteger)
            type = ftAutoInc;
        AddDataField(name, type, size, notNull, hasDefault, column++);
    }
    CheckSqlite(handle, result);
    EndFieldRefresh();
    if (column == 1)
        RaiseError(QStringLiteral("Table '%1' does not exist").arg(FTableName));
}

// Fills FOrder from the named index, or else from the column list. It needs the fields of
// ReadFields, because each order column is tied to a field index for RowLessThan.
void TABSTable::ReadOrder()
{
    FOrder.clear();
    if (!FIndexName.isEmpty())
    {
        sqlite3* handle = Database()->CheckedHandle();
        TStatementPtr owner = PrepareStatement(
            handle, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND "
                                   "name = ? COLLATE NOCASE AND tbl_name = ? COLLATE NOCASE"));
        BindValue(owner.get(), 1, FIndexName);
        BindValue(owner.get(), 2, FTableName);
        if (sqlite3_step(owner.get()) != SQLITE_ROW)
            RaiseError(
                QStringLiteral("Index '%1' not found on table '%2'").arg(FIndexName, FTableName));
        TStatementPtr info = PrepareStatement(
            handle, QStringLiteral("PRAGMA index_xinfo(%1)").arg(QuoteIdentifier(FIndexName)));
        // index_xinfo also tells the direction and collation of each column. Both must reach
        // FOrder, or rows would be compared in memory by another order than SQLite sorts them.
        while (sqlite3_step(info.get()) == SQLITE_ROW)
        {
            if (sqlite3_column_int(info.get(), 5) == 0 ||
                sqlite3_column_type(info.get(), 2) == SQLITE_NULL)
                continue; // the row id that every index carries, or an expression
            TOrderColumn column;
            column.Name = ColumnText(info.get(), 2);
            column.Descending = sqlite3_column_int(info.get(), 3) != 0;
            column.NoCase = ColumnText(info.get(), 4).compare("NOCASE", Qt::CaseInsensitive) == 0;
            FOrder.push_back(column);
        }
    }
    else
    {
        for (const QString& name : SplitNames(FIndexFieldNames))
            FOrder.push_back({name});
    }
    for (TOrderColumn& column : FOrder)
    {
        column.Field = FieldByName(column.Name).Index();
        column.Name = FieldByName(column.Name).FieldName();
    }
}

// Collects the master's current values in the order of FMasterFields. No value at all means that
// there is nothing to link to: no active master, no current row, or a null in the key.
std::optional<QVariantList> TABSTable::MasterKey() const
{
    if (!Master() || !Master()->Active() || Master()->CurrentRow() < 0)
        return std::nullopt;
    QVariantList key;
    for (const QString& name : SplitNames(FMasterFields))
    {
        const QVariant value =
            Master()->RowValue(Master()->CurrentRow(), Master()->FieldByName(name).Index());
        // In SQL nothing equals NULL, so a key with a null part could match no row.
        if (value.isNull())
            return std::nullopt;
        key << value;
    }
    return key;
}

// Sets the layout that ReadValues relies on: the rowid at 0, then the fields. For fields id, name
// and a blob photo it gives rowid, id, name, photo IS NOT NULL, so column 3 holds just 1 or 0.
QString TABSTable::ColumnList() const
{
    QStringList columns{QStringLiteral("rowid")};
    for (TField* field : DataFields())
    {
        const QString column = QuoteIdentifier(field->FieldName());
        // Blobs are read when asked for (LoadDeferred); here only whether one is there.
        columns << (field->DataType() == ftBlob ? column + " IS NOT NULL" : column);
    }
    return columns.join(", ");
}

// The statement must stand on a row selected with ColumnList, and aRow.Values must already have a
// slot for each field. A blob that is there gets the deferred marker; a missing one becomes null
// at once and needs no later read.
void TABSTable::ReadValues(sqlite3_stmt* aStatement, TRow& aRow) const
{
    for (TField* field : DataFields())
    {
        const int column = ColumnOf(*field);
        if (field->DataType() == ftBlob)
            aRow.Values[field->Index()] =
                sqlite3_column_int(aStatement, column) ? DeferredValue() : QVariant();
        else
            aRow.Values[field->Index()] = ReadColumn(aStatement, column, field->DataType());
    }
}

// Fetches one column by rowid, as the table stands now. A closed database or a row that is gone
// gives a null value instead of an error.
QVariant TABSTable::LoadDeferred(const TRow& aRow, const TField& aField) const
{
    sqlite3* handle = Database() ? Database()->Handle() : nullptr;
    if (!handle)
        return QVariant();
    TStatementPtr select = PrepareStatement(
        handle, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                    .arg(QuoteIdentifier(aField.FieldName()), QuoteIdentifier(FTableName)));
    sqlite3_bind_int64(select.get(), 1, aRow.RowId);
    if (sqlite3_step(select.get()) != SQLITE_ROW)
        return QVariant();
    return ReadColumn(select.get(), 0, aField.DataType());
}

TDatasetRows TABSTable::FetchRows()
{
    if (!Database())
        RaiseError(QStringLiteral("No database"));
    sqlite3* handle = Database()->CheckedHandle();
    ReadFields();
    // The cached text lists the columns of the previous read; RowSql builds it anew from the
    // fields just read.
    FRowSql.clear();
    ReadOrder();
    std::vector<TRow> rows;
    QString where;
    if (Master())
    {
        FLinkKey = MasterKey();
        // Without a key the result is empty and no query runs. FLinkKey stays unset, which lets
        // MasterChanged notice when a key appears.
        if (!FLinkKey)
            return rows;
        // Link values are matched to order columns by position, so there must be at least as many
        // order columns. With the order contact_id;number and one master field, the query becomes
        // WHERE contact_id = ? ORDER BY contact_id, number, rowid.
        if (size_t(FLinkKey->size()) > FOrder.size())
            RaiseError(QStringLiteral("The order of table '%1' does not start with the link fields")
                           .arg(FTableName));
        QStringList conditions;
        for (int i = 0; i < FLinkKey->size(); ++i)
            conditions << QuoteIdentifier(FOrder[size_t(i)].Name) + " = ?";
        where = " WHERE " + conditions.join(" AND ");
    }
    QStringList order;
    for (const TOrderColumn& column : FOrder)
        order << QuoteIdentifier(column.Name) + (column.NoCase ? " COLLATE NOCASE" : "") +
                     (column.Descending ? " DESC" : "");
    // The rowid settles ties, so the order is the same at every read and agrees with the last step
    // of RowLessThan.
    order << QStringLiteral("rowid");
    TStatementPtr select =
        PrepareStatement(handle, QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                                     .arg(FRowsOnDemand ? QStringLiteral("rowid") : ColumnList(),
                                          QuoteIdentifier(FTableName), where, order.join(", ")));
    if (FLinkKey)
        for (int i = 0; i < FLinkKey->size(); ++i)
            BindValue(select.get(), i + 1, FLinkKey->at(i));
    int result;
    if (FRowsOnDemand)
    {
        // Only the ids, four bytes a row: a table of half a million rows opens
        // in the time SQLite takes to scan its index.
        std::vector<quint32> ids;
        while ((result = sqlite3_step(select.get())) == SQLITE_ROW)
        {
            const qint64 id = sqlite3_column_int64(select.get(), 0);
            // The compact list holds 32-bit ids: 4294967295 still fits, while 4294967296 or a
            // negative id ends this loop with the statement standing on that row.
            if (id < 0 || id > qint64(std::numeric_limits<quint32>::max()))
                break; // held as rows below
            ids.push_back(quint32(id));
        }
        // Any result but SQLITE_ROW means the loop ran to the end or failed; SQLITE_ROW is left
        // only by the break above.
        if (result != SQLITE_ROW)
        {
            CheckSqlite(handle, result, QStringLiteral("Cannot read table '%1'").arg(FTableName));
            return TDatasetRows::FromIds(std::move(ids));
        }
        rows.reserve(ids.size() + 1);
        for (const quint32 id : ids)
            rows.push_back(UnreadRow(id));
        // The row that stopped the first loop has not been stored yet, so it is taken before the
        // next step; a plain while loop would lose it.
        do
            rows.push_back(UnreadRow(sqlite3_column_int64(select.get(), 0)));
        while ((result = sqlite3_step(select.get())) == SQLITE_ROW);
    }
    else
        while ((result = sqlite3_step(select.get())) == SQLITE_ROW)
        {
            TRow row;
            row.RowId = sqlite3_column_int64(select.get(), 0);
            row.Values.resize(FieldCount());
            ReadValues(select.get(), row);
            rows.push_back(std::move(row));
        }
    CheckSqlite(handle, result, QStringLiteral("Cannot read table '%1'").arg(FTableName));
    return rows;
}

const QString& TABSTable::RowSql() const
{
    if (FRowSql.isEmpty())
        FRowSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                      .arg(ColumnList(), QuoteIdentifier(FTableName));
    return FRowSql;
}

// Leaves aRow untouched unless the row is found, and hands back SQLite's result so that LoadRow
// can ignore a failure where ReloadRow raises it. The statement is only reset here, not finalized.
int TABSTable::ReadRowById(TRow& aRow) const
{
    sqlite3_stmt* select = Database()->KeptStatement(RowSql());
    // Reset on every way out: a statement left on a row holds a read lock.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> reset(select, sqlite3_reset);
    sqlite3_bind_int64(select, 1, aRow.RowId);
    const int result = sqlite3_step(select);
    if (result == SQLITE_ROW)
        ReadValues(select, aRow);
    return result;
}

void TABSTable::LoadRow(TRow& aRow) const
{
    // A row that another user deleted meanwhile reads empty.
    if (!Database() || !Database()->Handle())
        return;
    ReadRowById(aRow);
}

// False means the row no longer exists; a failed read raises instead.
bool TABSTable::ReloadRow(TRow& aRow)
{
    sqlite3* handle = Database()->CheckedHandle();
    const int result = ReadRowById(aRow);
    CheckSqlite(handle, result, QStringLiteral("Cannot read table '%1'").arg(FTableName));
    return result == SQLITE_ROW;
}

void TABSTable::InsertRow(TRow& aRow)
{
    sqlite3* handle = Database()->CheckedHandle();
    // Empty columns are left out, so that the table's defaults apply.
    QStringList columns;
    QStringList marks;
    QVariantList values;
    // The three lists grow together, so that value i belongs to mark i + 1. With id empty and name
    // filled, the statement names just the name column and has one mark.
    for (TField* field : DataFields())
    {
        const QVariant& value = aRow.Values[field->Index()];
        if (value.isNull())
            continue;
        columns << QuoteIdentifier(field->FieldName());
        marks << "?";
        values << value;
    }
    // SQL allows no empty column list, so a row without values needs the DEFAULT VALUES form.
    const QString sql =
        columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteIdentifier(FTableName))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(QuoteIdentifier(FTableName), columns.join(", "), marks.join(", "));
    TStatementPtr insert = PrepareStatement(handle, sql);
    for (int i = 0; i < values.size(); ++i)
        BindValue(insert.get(), i + 1, values[i]);
    StepToEnd(handle, insert.get());
    // SQLite keeps this number per connection, so it is read before another insert can replace it.
    aRow.RowId = sqlite3_last_insert_rowid(handle);
    FLastAutoNumber = aRow.RowId;
    // Brings the generated number and the defaults of the omitted columns into the row.
    ReloadRow(aRow);
}

// Compares three states of the row: aOld from before the edit, aRow as edited, and stored as it is
// in the table now. The transaction covers both the comparison and the write, so no other program
// can change the row between them; any raise on the way rolls it back.
void TABSTable::UpdateRow(const TRow& aOld, TRow& aRow)
{
    sqlite3* handle = Database()->CheckedHandle();
    // Only what this edit changed is written: another user's change to other
    // columns of the same row survives. A column that another user changed
    // since this edit began is not overwritten: the post fails instead.
    TABSTransaction transaction(*Database());
    // The copy supplies the row id and the value slots; ReloadRow then overwrites its values.
    TRow stored = aRow;
    if (!ReloadRow(stored))
        RaiseError(QStringLiteral("Record not found or changed by another user"));
    QStringList assignments;
    QVariantList values;
    for (TField* field : DataFields())
    {
        const int index = field->Index();
        // A blob that was never read was never changed either.
        if (aRow.Values[index] == aOld.Values[index] || IsDeferred(aRow.Values[index]))
            continue;
        // Say a field went from 1 to 2 in this edit: a stored 1 lets the write go on, a stored 3
        // raises. A deferred marker tells only that a blob exists, so there is no content to
        // compare.
        if (!IsDeferred(stored.Values[index]) && !IsDeferred(aOld.Values[index]) &&
            stored.Values[index] != aOld.Values[index])
            RaiseError(QStringLiteral("Record changed by another user: field '%1'")
                           .arg(field->FieldName()));
        assignments << QuoteIdentifier(field->FieldName()) + " = ?";
        values << aRow.Values[index];
    }
    // When nothing differs no UPDATE runs, but the row is still reloaded below.
    if (!assignments.isEmpty())
    {
        TStatementPtr update =
            PrepareStatement(handle, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                         .arg(QuoteIdentifier(FTableName), assignments.join(", ")));
        for (int i = 0; i < values.size(); ++i)
            BindValue(update.get(), i + 1, values[i]);
        // The rowid takes the mark after the assignments: with two changed fields it is parameter
        // 3.
        sqlite3_bind_int64(update.get(), int(values.size()) + 1, aRow.RowId);
        StepToEnd(handle, update.get());
    }
    // Picks up what others changed in the remaining columns, while the transaction still keeps the
    // row as it was written.
    ReloadRow(aRow);
    transaction.Commit();
}

void TABSTable::DeleteRow(const TRow& aRow)
{
    sqlite3* handle = Database()->CheckedHandle();
    TStatementPtr remove = PrepareStatement(
        handle, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(QuoteIdentifier(FTableName)));
    sqlite3_bind_int64(remove.get(), 1, aRow.RowId);
    // A row that another user deleted first is gone all the same.
    StepToEnd(handle, remove.get());
}

// Must rank rows as the ORDER BY in FetchRows does, or a row placed by this comparison would move
// at the next read. For a descending column, 5 against 3 compares as positive, is negated, and so
// puts 5 first.
bool TABSTable::RowLessThan(const TRow& aLeft, const TRow& aRight) const
{
    for (const TOrderColumn& column : FOrder)
    {
        int result = CompareSqlValues(aLeft.Values[column.Field], aRight.Values[column.Field],
                                      column.NoCase);
        if (column.Descending)
            result = -result;
        if (result != 0)
            return result < 0;
    }
    return aLeft.RowId < aRight.RowId;
}

// Copies the link values into the leading order columns, so that a new row belongs to the master
// row it was added under. Without a key it stays as it is.
void TABSTable::InitNewRow(TRow& aRow)
{
    if (!Master() || !FLinkKey)
        return;
    for (int i = 0; i < FLinkKey->size() && size_t(i) < FOrder.size(); ++i)
        aRow.Values[FOrder[size_t(i)].Field] = FLinkKey->at(i);
}

void TABSTable::MasterChanged()
{
    if (!Active())
        return;
    // A change in the master that leaves the key as it was costs no new query, and two absent keys
    // count as equal. The test comes before CheckBrowseMode, so such a change does not disturb an
    // edit in this table.
    if (MasterKey() == FLinkKey)
        return;
    CheckBrowseMode();
    Requery(false);
}

void TABSTable::EmptyTable()
{
    sqlite3* handle = Database() ? Database()->CheckedHandle() : nullptr;
    if (!handle)
        RaiseError(QStringLiteral("No database"));
    // A pending edit is cancelled first, since its row is about to be deleted.
    if (Active())
        Cancel();
    ExecuteSql(handle, QStringLiteral("DELETE FROM %1").arg(QuoteIdentifier(FTableName)));
    // The deletion went past the dataset, so the rows it still holds must be read again.
    if (Active())
        Requery(false);
}
