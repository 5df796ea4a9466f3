#pragma once

#include "TMemDataFile.h"

#include <QObject>

// An in-memory table: fixed fields, records in insertion order, and the
// calculated field "RecId" (the record's number, from 1; never stored). It is
// read from and written to the list file layout of TMemDataFile. Every change
// is announced before and after, so one model adapter (TMemDataModel) can
// turn it into a view's row signals.
class TMemData : public QObject
{
    Q_OBJECT

public:
    // The calculated record number's field name.
    static inline const QString RecIdFieldName = QStringLiteral("RecId");

    explicit TMemData(QList<TMemDataField> aFields, QObject* aParent = nullptr);

    const QList<TMemDataField>& Fields() const { return FFields; }
    // Position of a stored field by name (letter case ignored), or -1.
    int FieldIndex(const QString& aName) const;

    int RecordCount() const { return static_cast<int>(FRecords.size()); }
    bool IsEmpty() const { return FRecords.isEmpty(); }
    const QList<TMemDataRecord>& Records() const { return FRecords; }

    // A stored field's value, or the record number for "RecId"; null for an
    // empty field, a row outside the table or an unknown name.
    QVariant Value(int aRow, const QString& aFieldName) const;
    QVariant Value(int aRow, int aField) const;

    // Why aValue cannot go into the field (too long, not storable in the 8-bit
    // code page); empty when it can. A null value always can.
    QString CheckValue(int aField, const QVariant& aValue) const;

    // Each raises EMemDataError for a value CheckValue refuses or a row or
    // field outside the table, and then changes nothing.
    void SetValue(int aRow, int aField, const QVariant& aValue);
    // Inserts an empty record before aRow (RecordCount() appends); returns its row.
    int Insert(int aRow);
    int Append() { return Insert(RecordCount()); }
    void Delete(int aRow);
    void Clear();
    // Replaces every record; the records are checked first.
    void SetRecords(const QList<TMemDataRecord>& aRecords);

    // The file replaces the content only when it was read whole.
    void LoadFromFile(const QString& aFile);
    // Written whole or not at all.
    void SaveToFile(const QString& aFile) const;

signals:
    void AboutToInsert(int aRow);
    void Inserted(int aRow);
    void AboutToDelete(int aRow);
    void Deleted(int aRow);
    void ValueChanged(int aRow, int aField);
    void AboutToReset();
    void Reset();

private:
    void CheckRow(int aRow) const;
    TMemDataRecord NormalisedRecord(const TMemDataRecord& aRecord) const;

    QList<TMemDataField> FFields;
    QList<TMemDataRecord> FRecords;
};
