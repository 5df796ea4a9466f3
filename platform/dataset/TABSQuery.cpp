/*
 * Runs a text of one or more SQL statements with named parameters and turns the last result set
 * into fields and rows. SetSQL collects the names in FParams under case-folded keys, and setters
 * and binding look them up the same way. RunStatements prepares, binds and runs the statements in
 * turn; ExecSQL gives it no reader, while FetchRows gives it one that rebuilds the fields and
 * gathers the rows in memory. No transaction is opened here, so when a statement fails, those
 * before it stay in effect unless the caller or the script opened one.
 */
#include "TABSQuery.h"

#include "EDatabaseError.h"
#include "TABSDatabase.h"
#include "uSqlText.h"
#include "uSqliteHelpers.h"

#include <QSet>
#include <cstring>

namespace
{
// Values that repeat down a column (the pictures of a handful of types, codes)
// are read once and shared by the rows that hold them, instead of one copy per
// row. A column whose values seldom repeat stops being looked at, so unique
// texts cost no more than before.
class TRepeatedValues
{
public:
    // One instance must serve one column with one field type, since aType is not compared when a
    // kept value is looked up.
    QVariant Read(sqlite3_stmt* aStatement, int aColumn, TFieldType aType)
    {
        // Asked first, because reading a column as text or blob may convert it and change the
        // reported type.
        const int storage = sqlite3_column_type(aStatement, aColumn);
        if (FGivenUp || (storage != SQLITE_TEXT && storage != SQLITE_BLOB))
            return ReadColumn(aStatement, aColumn, aType);
        const void* data = storage == SQLITE_TEXT
                               ? static_cast<const void*>(sqlite3_column_text(aStatement, aColumn))
                               : sqlite3_column_blob(aStatement, aColumn);
        // The size is asked after the pointer, since fetching the text may convert the value and
        // change its length.
        const int size = sqlite3_column_bytes(aStatement, aColumn);
        // Storage is part of the match, so a text and a blob of equal bytes stay apart. Size 0
        // skips memcmp, as an empty blob comes as a null pointer.
        for (const TEntry& entry : FEntries)
            if (entry.Storage == storage && entry.Raw.size() == size &&
                (size == 0 || std::memcmp(entry.Raw.constData(), data, size_t(size)) == 0))
            {
                ++FHits;
                return entry.Value;
            }
        // Goes on only with at least one hit for four misses, once 32 misses are in. At the 32nd
        // miss, 7 hits give 28 < 32 and the column is given up; 8 hits give 32 and it stays.
        if (++FMisses >= MinTries && FHits * 4 < FMisses)
        {
            FGivenUp = true;
            FEntries.clear();
            return ReadColumn(aStatement, aColumn, aType);
        }
        // The bytes are kept before the value is made from them, while the
        // engine's pointer is surely valid.
        TEntry entry{storage, QByteArray(static_cast<const char*>(data), size), QVariant()};
        entry.Value = ReadColumn(aStatement, aColumn, aType);
        // Copied out before the entry is moved into the list.
        const QVariant value = entry.Value;
        // With eight entries kept, the oldest makes way: the ninth value goes to slot 0, the tenth
        // to slot 1.
        if (FEntries.size() < MaxEntries)
            FEntries.push_back(std::move(entry));
        else
            FEntries[FNext++ % MaxEntries] = std::move(entry);
        return value;
    }

private:
    static constexpr size_t MaxEntries = 8;
    static constexpr int MinTries = 32;
    struct TEntry
    {
        int Storage;
        QByteArray Raw;
        QVariant Value;
    };
    std::vector<TEntry> FEntries;
    size_t FNext = 0;
    int FHits = 0;
    int FMisses = 0;
    bool FGivenUp = false;
};
} // namespace

TABSQuery::TABSQuery(TABSDatabase* aDatabase, QObject* aParent) : TDataset(aDatabase, aParent) {}

void TABSQuery::SetSQL(const QString& aText)
{
    // The open rows and fields belong to the old text.
    Close();
    FSQL = aText;
    FParamNames = ScanParamNames(aText);
    // If :Id was 5 and the new text names :ID and :Date, ID keeps 5, Date starts empty and names
    // no longer used are dropped.
    QMap<QString, QVariant> kept;
    for (const QString& name : FParamNames)
    {
        const QString folded = name.toCaseFolded();
        kept.insert(folded, FParams.value(folded));
    }
    FParams = kept;
}

void TABSQuery::AddSQL(const QString& aLine)
{
    // Rescans the whole text each time; values already set survive, but a parameter can be set
    // only after the line naming it was added.
    SetSQL(FSQL.isEmpty() ? aLine : FSQL + '\n' + aLine);
}

QString TABSQuery::CheckedParamName(const QString& aName) const
{
    // ":Id", "Id" and "ID" all lead to the key "id".
    QString name = aName;
    if (name.startsWith(':'))
        name.remove(0, 1);
    const QString folded = name.toCaseFolded();
    if (!FParams.contains(folded))
        RaiseError(QStringLiteral("Parameter '%1' not found").arg(aName));
    return folded;
}

void TABSQuery::SetParam(const QString& aName, const QVariant& aValue)
{
    FParams[CheckedParamName(aName)] = aValue;
}

QVariant TABSQuery::Param(const QString& aName) const
{
    return FParams.value(CheckedParamName(aName));
}

void TABSQuery::ClearParams()
{
    // The names stay, so they can be set again without a new SetSQL.
    for (QVariant& value : FParams)
        value = QVariant();
}

void TABSQuery::RunStatements(const std::function<void(sqlite3_stmt*)>& aResultSet)
{
    if (!Database())
        RaiseError(QStringLiteral("No database"));
    sqlite3* handle = Database()->CheckedHandle();
    // Offset and tail count bytes of this UTF-8 copy, not characters of FSQL.
    const QByteArray sql = FSQL.toUtf8();
    FRowsAffected = 0;
    int offset = 0;
    // Each statement is prepared only when the ones before it have run, so a
    // script may use the tables it creates.
    while (offset < sql.size())
    {
        int tail = 0;
        TStatementPtr statement = PrepareStatement(handle, sql, offset, &tail);
        // No progress would otherwise loop forever.
        if (tail <= offset)
            break;
        offset = tail;
        if (!statement)
            continue; // blanks or a comment
        const int count = sqlite3_bind_parameter_count(statement.get());
        // SQLite numbers parameters from 1, and a name used twice in a statement has one number. A
        // plain "?" has no name and gets an empty value.
        for (int i = 1; i <= count; ++i)
        {
            const char* name = sqlite3_bind_parameter_name(statement.get(), i);
            // The name includes its prefix character, which the + 1 skips to match the keys of
            // FParams.
            const QVariant value =
                name ? FParams.value(QString::fromUtf8(name + 1).toCaseFolded()) : QVariant();
            BindValue(statement.get(), i, value);
        }
        const sqlite3_int64 changesBefore = sqlite3_total_changes64(handle);
        if (sqlite3_column_count(statement.get()) > 0 && aResultSet)
            aResultSet(statement.get());
        else
            StepToEnd(handle, statement.get());
        // The engine's count of the last change is stale after statements that
        // change no rows (CREATE, DROP); the running total is not.
        FRowsAffected += int(sqlite3_total_changes64(handle) - changesBefore);
    }
}

void TABSQuery::ExecSQL()
{
    Close();
    RunStatements(nullptr);
}

TDatasetRows TABSQuery::FetchRows()
{
    std::vector<TRow> rows;
    bool haveResult = false;
    // May be null here, but RunStatements then raises before the reader below can use it.
    sqlite3* handle = Database() ? Database()->Handle() : nullptr;
    RunStatements(
        [&](sqlite3_stmt* aStatement)
        {
            haveResult = true;
            // A later result set replaces the rows and fields of an earlier one.
            rows.clear();
            BeginFieldRefresh();
            // A name that comes twice gets "_1", "_2"... so both columns can be read.
            QSet<QString> used;
            std::vector<TField*> fields;
            for (int column = 0; column < sqlite3_column_count(aStatement); ++column)
            {
                QString name = QString::fromUtf8(sqlite3_column_name(aStatement, column));
                const QString base = name;
                // Columns Id, id, Id become Id, id_1, Id_2: the comparison ignores case, and the
                // number rises until the name is free.
                for (int n = 1; used.contains(name.toCaseFolded()); ++n)
                    name = base + "_" + QString::number(n);
                used.insert(name.toCaseFolded());
                int size = 0;
                const char* declared = sqlite3_column_decltype(aStatement, column);
                // An expression such as a count has no declared type.
                const TFieldType type =
                    declared ? FieldTypeFromDeclaration(QString::fromUtf8(declared), &size)
                             : ftUnknown;
                fields.push_back(&AddDataField(name, type, size, false, false, column));
            }
            EndFieldRefresh(true);
            std::vector<TRepeatedValues> repeated(fields.size());
            int result;
            qint64 number = 0;
            while ((result = sqlite3_step(aStatement)) == SQLITE_ROW)
            {
                TRow row;
                // A running number from 0 within the result, not a key of any table.
                row.RowId = number++;
                // Sized by the dataset's whole field count and filled by field index, which need
                // not equal the column number.
                row.Values.resize(FieldCount());
                for (size_t i = 0; i < fields.size(); ++i)
                    row.Values[fields[i]->Index()] =
                        repeated[i].Read(aStatement, ColumnOf(*fields[i]), fields[i]->DataType());
                rows.push_back(std::move(row));
            }
            // The loop ends on any result but a row, so an error must be told from the normal end
            // here.
            CheckSqlite(handle, result);
        });
    // By now the statements have run: a script of inserts alone has changed its tables although
    // the open fails.
    if (!haveResult)
        RaiseError(QStringLiteral("The query returns no rows to open"));
    return rows;
}
