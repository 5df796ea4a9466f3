/*
 * Keeps a table of records in memory and lets values in only after they pass the field checks.
 * Single edits and whole-table replacement share CheckValue, whose message the writing methods
 * turn into an exception before they touch the records. Inserting, deleting and replacing emit one
 * signal before the list changes and one after, so listeners see the old row count first. Loading
 * and clearing both go through SetRecords.
 */
#include "TMemData.h"

#include "uWindows1252.h"

TMemData::TMemData(QList<TMemDataField> aFields, QObject* aParent)
    : QObject(aParent), FFields(std::move(aFields))
{
}

int TMemData::FieldIndex(const QString& aName) const
{
    for (int i = 0; i < FFields.size(); ++i)
    {
        if (FFields[i].Name.compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant TMemData::Value(int aRow, const QString& aFieldName) const
{
    if (aRow < 0 || aRow >= RecordCount())
        return {};
    // The number comes from the position, so row 0 gives 1 and deleting a row renumbers the ones
    // after it.
    if (aFieldName.compare(RecIdFieldName, Qt::CaseInsensitive) == 0)
        return aRow + 1;
    return Value(aRow, FieldIndex(aFieldName));
}

QVariant TMemData::Value(int aRow, int aField) const
{
    if (aRow < 0 || aRow >= RecordCount() || aField < 0 || aField >= FFields.size())
        return {};
    return FRecords[aRow].value(aField);
}

QString TMemData::CheckValue(int aField, const QVariant& aValue) const
{
    if (aField < 0 || aField >= FFields.size())
        return QStringLiteral("No field %1").arg(aField);
    if (aValue.isNull())
        return {};
    const TMemDataField& field = FFields[aField];
    if (field.Kind == mfkBoolean)
        return {};
    const QString text = aValue.toString();
    if (text.size() > field.Size)
        return QStringLiteral("\"%1\" holds at most %2 characters").arg(field.Name).arg(field.Size);
    if (field.Kind == mfkString)
    {
        // A character stored as a surrogate pair takes two QChars, so the message quotes both
        // halves; one alone would not be readable.
        const qsizetype bad = FirstNonWindows1252(text);
        if (bad >= 0)
            return QStringLiteral("\"%1\" cannot hold the character \"%2\": it takes only the "
                                  "characters of the Western European code page (Windows-1252)")
                .arg(field.Name, text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1));
    }
    return {};
}

void TMemData::CheckRow(int aRow) const
{
    if (aRow < 0 || aRow >= RecordCount())
        throw EMemDataError(QStringLiteral("No record %1").arg(aRow));
}

void TMemData::SetValue(int aRow, int aField, const QVariant& aValue)
{
    CheckRow(aRow);
    const QString problem = CheckValue(aField, aValue);
    if (!problem.isEmpty())
        throw EMemDataError(problem);
    QVariant value = aValue;
    // An empty text is an empty field, as the file stores it.
    if (!value.isNull() && FFields[aField].Kind != mfkBoolean && value.toString().isEmpty())
        value = QVariant();
    else if (!value.isNull())
        value = FFields[aField].Kind == mfkBoolean ? QVariant(value.toBool())
                                                   : QVariant(value.toString());
    FRecords[aRow][aField] = value;
    emit ValueChanged(aRow, aField);
}

int TMemData::Insert(int aRow)
{
    // Clamps instead of raising an error: with 3 records, -5 becomes 0 and 9 becomes 3, which
    // appends. This comes before the signals so that they carry the row really used.
    aRow = qBound(0, aRow, RecordCount());
    emit AboutToInsert(aRow);
    FRecords.insert(aRow, TMemDataRecord(FFields.size()));
    emit Inserted(aRow);
    return aRow;
}

void TMemData::Delete(int aRow)
{
    CheckRow(aRow);
    emit AboutToDelete(aRow);
    FRecords.removeAt(aRow);
    emit Deleted(aRow);
}

void TMemData::Clear()
{
    SetRecords({});
}

TMemDataRecord TMemData::NormalisedRecord(const TMemDataRecord& aRecord) const
{
    TMemDataRecord record(FFields.size());
    for (int i = 0; i < FFields.size(); ++i)
    {
        // A record shorter than the field list yields null for the absent fields, and values
        // beyond the list are dropped.
        const QVariant value = aRecord.value(i);
        const QString problem = CheckValue(i, value);
        if (!problem.isEmpty())
            throw EMemDataError(problem);
        record[i] = value;
    }
    return record;
}

void TMemData::SetRecords(const QList<TMemDataRecord>& aRecords)
{
    // The checked copies go into a separate list, so a refused value raises the error before any
    // signal and the old records stay.
    QList<TMemDataRecord> records;
    records.reserve(aRecords.size());
    for (const TMemDataRecord& record : aRecords)
        records.append(NormalisedRecord(record));
    emit AboutToReset();
    FRecords = std::move(records);
    emit Reset();
}

void TMemData::LoadFromFile(const QString& aFile)
{
    // Load runs before SetRecords is entered, so an exception from it leaves the current records
    // in place.
    SetRecords(TMemDataFile::Load(aFile, FFields));
}

void TMemData::SaveToFile(const QString& aFile) const
{
    TMemDataFile::Save(aFile, FFields, FRecords);
}
