/*
 * Holds a database table's rows in memory and writes edits back to SQLite one value or one row at
 * a time. Open fills the rows, and later reads are answered from memory without a query. An edit
 * passes through CheckValue and Normalised, then UpdateValue or InsertRow, and reaches the
 * in-memory row only after the database has accepted it. A null id marks a row that the database
 * does not hold yet, and that decides whether SetValue updates or inserts and whether Delete runs
 * a statement. Changes need a prior Open, because CheckRow and Append throw while there is no
 * database.
 */
#include "TEditorTable.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace
{
// Names come from the program's own column lists, never from input; quoted
// all the same.
QString Quoted(const QString& aName)
{
    // SQL escapes a quote inside a quoted name by doubling it, so a"b becomes "a""b". The copy is
    // needed because replace works in place.
    return '"' + QString(aName).replace('"', "\"\"") + '"';
}

// Keeps an SQL null as a null QVariant, so that later isNull tests can tell an empty column from 0
// or an empty blob.
QVariant ColumnValue(const SQLite::Column& aColumn, TEditorColumn::TKind aKind)
{
    if (aColumn.isNull())
        return {};
    switch (aKind)
    {
    case TEditorColumn::ckInteger:
        return QVariant::fromValue<qint64>(aColumn.getInt64());
    case TEditorColumn::ckBlob:
        return QByteArray(static_cast<const char*>(aColumn.getBlob()), aColumn.getBytes());
    case TEditorColumn::ckText:
        break;
    }
    // The byte count is passed along so that the text does not end at an embedded zero character.
    return QString::fromUtf8(aColumn.getText(), aColumn.getBytes());
}

// Expects a value that Normalised has already brought to the column's kind. aIndex counts from 1,
// as SQLite numbers its parameters.
void Bind(SQLite::Statement& aStatement, int aIndex, const QVariant& aValue,
          TEditorColumn::TKind aKind)
{
    if (aValue.isNull())
    {
        // Binding an index without a value stores SQL NULL.
        aStatement.bind(aIndex);
        return;
    }
    switch (aKind)
    {
    case TEditorColumn::ckInteger:
        aStatement.bind(aIndex, static_cast<int64_t>(aValue.toLongLong()));
        return;
    case TEditorColumn::ckBlob:
    {
        const QByteArray bytes = aValue.toByteArray();
        // This bind makes SQLite copy the bytes, so the local array may go away before the
        // statement runs.
        aStatement.bind(aIndex, bytes.constData(), static_cast<int>(bytes.size()));
        return;
    }
    case TEditorColumn::ckText:
        aStatement.bind(aIndex, aValue.toString().toStdString());
        return;
    }
}

// Brings a value from an editor to the one type its column stores. Text that is no number becomes
// 0 here, which is why CheckValue has to look at the original value.
QVariant Normalised(const QVariant& aValue, TEditorColumn::TKind aKind)
{
    if (aValue.isNull())
        return {};
    switch (aKind)
    {
    case TEditorColumn::ckInteger:
        return QVariant::fromValue<qint64>(aValue.toLongLong());
    case TEditorColumn::ckBlob:
        return aValue.toByteArray();
    case TEditorColumn::ckText:
        break;
    }
    // An empty text is an empty column.
    const QString text = aValue.toString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

TEditorTable::TEditorTable(QString aTableName, QList<TEditorColumn> aColumns, QObject* aParent)
    : QObject(aParent), FTableName(std::move(aTableName)), FColumns(std::move(aColumns))
{
}

TEditorTable::~TEditorTable() = default;

int TEditorTable::ColumnIndex(const QString& aName) const
{
    for (int i = 0; i < FColumns.size(); ++i)
    {
        if (FColumns[i].Name == aName)
            return i;
    }
    return -1;
}

// Column 0 of the query is the id, so the table's column i is read from query column i + 1.
// Opening again replaces the rows held before.
void TEditorTable::Open(SQLite::Database& aDatabase)
{
    QStringList names;
    for (const TEditorColumn& column : FColumns)
        names << Quoted(column.Name);
    // Rows are gathered in a local list first, so a failed read leaves the present rows and
    // database pointer untouched and emits no signal.
    QList<TRow> rows;
    try
    {
        SQLite::Statement query(aDatabase, QStringLiteral("SELECT id, %1 FROM %2 ORDER BY id")
                                               .arg(names.join(", "), Quoted(FTableName))
                                               .toStdString());
        while (query.executeStep())
        {
            TRow row;
            row.Id = ColumnValue(query.getColumn(0), TEditorColumn::ckInteger);
            for (int i = 0; i < FColumns.size(); ++i)
                row.Values << ColumnValue(query.getColumn(i + 1), FColumns[i].Kind);
            rows << row;
        }
    }
    catch (const SQLite::Exception& e)
    {
        throw EEditorTableError(QStringLiteral("Cannot open table %1: %2")
                                    .arg(FTableName, QString::fromUtf8(e.what())));
    }
    emit AboutToReset();
    FRows = std::move(rows);
    FDatabase = &aDatabase;
    emit Reset();
}

// Drops the rows without writing anything, including new rows whose required columns were not all
// filled.
void TEditorTable::Close()
{
    emit AboutToReset();
    FRows.clear();
    FDatabase = nullptr;
    emit Reset();
}

QVariant TEditorTable::Id(int aRow) const
{
    return aRow >= 0 && aRow < RecordCount() ? FRows[aRow].Id : QVariant();
}

QVariant TEditorTable::Value(int aRow, const QString& aColumn) const
{
    // The id is kept apart from the listed columns and ColumnIndex gives -1 for it, so it has to
    // be answered here.
    if (aColumn == QLatin1String("id"))
        return Id(aRow);
    return Value(aRow, ColumnIndex(aColumn));
}

QVariant TEditorTable::Value(int aRow, int aColumn) const
{
    if (aRow < 0 || aRow >= RecordCount() || aColumn < 0 || aColumn >= FColumns.size())
        return {};
    return FRows[aRow].Values[aColumn];
}

int TEditorTable::FindId(qint64 aId) const
{
    for (int row = 0; row < FRows.size(); ++row)
    {
        // A new row's null id would convert to 0, so without the null test it would be found when
        // looking for id 0.
        if (!FRows[row].Id.isNull() && FRows[row].Id.toLongLong() == aId)
            return row;
    }
    return -1;
}

// Does not look at Required: null passes here, and SetValue decides whether the row may hold it.
QString TEditorTable::CheckValue(int aColumn, const QVariant& aValue) const
{
    if (aColumn < 0 || aColumn >= FColumns.size())
        return QStringLiteral("No column %1").arg(aColumn);
    const TEditorColumn& column = FColumns[aColumn];
    const QVariant value = Normalised(aValue, column.Kind);
    if (value.isNull())
        return {};
    if (column.Kind == TEditorColumn::ckInteger)
    {
        bool ok = false;
        // Tests the original value, since "12a" has already been normalised to 0. For "12a" ok is
        // false and the value is a string, so it is refused; a value of another type is accepted
        // as converted. An empty string is refused too, while null clears the column.
        aValue.toString().toLongLong(&ok);
        return ok || aValue.typeId() != QMetaType::QString
                   ? QString()
                   : QStringLiteral("\"%1\" takes a whole number").arg(column.Name);
    }
    // The length is counted in QString's UTF-16 units. With Width 3, "abc" passes and "abcd" is
    // refused; with Width 0 nothing is measured.
    if (column.Kind == TEditorColumn::ckText && column.Width > 0 &&
        value.toString().size() > column.Width)
        return QStringLiteral("\"%1\" holds at most %2 characters")
            .arg(column.Name)
            .arg(column.Width);
    return {};
}

void TEditorTable::CheckRow(int aRow) const
{
    if (!FDatabase)
        throw EEditorTableError(QStringLiteral("The table %1 is not open").arg(FTableName));
    if (aRow < 0 || aRow >= RecordCount())
        throw EEditorTableError(QStringLiteral("No row %1 in %2").arg(aRow).arg(FTableName));
}

bool TEditorTable::Complete(const TRow& aRow) const
{
    for (int i = 0; i < FColumns.size(); ++i)
    {
        if (FColumns[i].Required && aRow.Values[i].isNull())
            return false;
    }
    return true;
}

// Writes all columns in one statement and gives the row its new id. The caller must have made sure
// that the row is Complete.
void TEditorTable::InsertRow(TRow& aRow)
{
    QStringList names, marks;
    for (const TEditorColumn& column : FColumns)
    {
        names << Quoted(column.Name);
        marks << QStringLiteral("?");
    }
    SQLite::Statement insert(*FDatabase,
                             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(Quoted(FTableName), names.join(", "), marks.join(", "))
                                 .toStdString());
    for (int i = 0; i < FColumns.size(); ++i)
        Bind(insert, i + 1, aRow.Values[i], FColumns[i].Kind);
    insert.exec();
    // The connection reports only its latest insert, so this has to be read before anything else
    // inserts through it.
    aRow.Id = QVariant::fromValue<qint64>(FDatabase->getLastInsertRowid());
}

void TEditorTable::UpdateValue(const TRow& aRow, int aColumn, const QVariant& aValue)
{
    SQLite::Statement update(*FDatabase,
                             QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?")
                                 .arg(Quoted(FTableName), Quoted(FColumns[aColumn].Name))
                                 .toStdString());
    Bind(update, 1, aValue, FColumns[aColumn].Kind);
    update.bind(2, static_cast<int64_t>(aRow.Id.toLongLong()));
    update.exec();
}

// A stored row gets an UPDATE of the one column. A new row is inserted by the edit that fills its
// last required column: with two required columns the first edit stays in memory and the second
// inserts the whole row.
void TEditorTable::SetValue(int aRow, int aColumn, const QVariant& aValue)
{
    CheckRow(aRow);
    const QString problem = CheckValue(aColumn, aValue);
    if (!problem.isEmpty())
        throw EEditorTableError(problem);
    const QVariant value = Normalised(aValue, FColumns[aColumn].Kind);
    // Works on a copy, so an exception from here on leaves the held row as it was.
    TRow row = FRows[aRow];
    row.Values[aColumn] = value;
    try
    {
        if (!row.Id.isNull())
        {
            // Only a stored row is refused an empty required column; a new row may still be
            // incomplete. This exception is not an SQLite::Exception, so it passes the handler
            // below unchanged.
            if (FColumns[aColumn].Required && value.isNull())
                throw EEditorTableError(
                    QStringLiteral("\"%1\" must not be empty").arg(FColumns[aColumn].Name));
            UpdateValue(row, aColumn, value);
        }
        else if (Complete(row))
            InsertRow(row);
    }
    catch (const SQLite::Exception& e)
    {
        throw EEditorTableError(QStringLiteral("Cannot store the row of %1: %2")
                                    .arg(FTableName, QString::fromUtf8(e.what())));
    }
    // The row is replaced before the signal, so listeners that read it back see the new value and,
    // after an insert, the new id.
    FRows[aRow] = row;
    emit ValueChanged(aRow, aColumn);
}

int TEditorTable::Append()
{
    if (!FDatabase)
        throw EEditorTableError(QStringLiteral("The table %1 is not open").arg(FTableName));
    const int row = RecordCount();
    emit AboutToInsert(row);
    // The value list gets one null per column, which keeps Values as long as FColumns; the other
    // methods index it without a check.
    FRows << TRow{QVariant(), QList<QVariant>(FColumns.size())};
    emit Inserted(row);
    return row;
}

void TEditorTable::Delete(int aRow)
{
    CheckRow(aRow);
    // A row without an id was never stored, so it is only taken out of memory.
    if (!FRows[aRow].Id.isNull())
    {
        try
        {
            SQLite::Statement remove(*FDatabase, QStringLiteral("DELETE FROM %1 WHERE id = ?")
                                                     .arg(Quoted(FTableName))
                                                     .toStdString());
            remove.bind(1, static_cast<int64_t>(FRows[aRow].Id.toLongLong()));
            remove.exec();
        }
        catch (const SQLite::Exception& e)
        {
            throw EEditorTableError(QStringLiteral("Cannot delete the row of %1: %2")
                                        .arg(FTableName, QString::fromUtf8(e.what())));
        }
    }
    // Announced only once the database has deleted the row, because listeners cannot take back a
    // removal they have begun.
    emit AboutToDelete(aRow);
    FRows.removeAt(aRow);
    emit Deleted(aRow);
}
