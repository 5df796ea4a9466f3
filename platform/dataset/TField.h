#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class TDataset;

enum TFieldType
{
    ftUnknown,
    ftString,     // 8-bit text: VARCHAR(N)
    ftWideString, // Unicode text: NVARCHAR(N), TEXT
    ftInteger,
    ftAutoInc, // INTEGER PRIMARY KEY: assigned by the engine at post
    ftFloat,
    ftDateTime, // stored as "yyyy-MM-ddTHH:mm:ss.zzz"
    ftBlob
};

enum TFieldKind
{
    fkData,       // a column of the table or result set
    fkCalculated, // set by the dataset's OnCalcFields, never stored
    fkLookup      // read from another dataset through a key, never stored
};

// One column of a dataset's current row. Fields belong to their dataset and
// live as long as it does; the dataset keeps the same field objects over
// close and open, so pointers to them stay good.
class TField
{
public:
    TField(TDataset& aDataSet, const QString& aFieldName, TFieldType aDataType, int aSize,
           TFieldKind aKind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataset& DataSet() const { return FDataSet; }
    const QString& FieldName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    // Width in characters for text fields, 0 when unlimited.
    int Size() const { return FSize; }
    // NOT NULL column: a post with the field empty is refused.
    bool Required() const { return FRequired; }
    TFieldKind FieldKind() const { return FKind; }
    // Position among the dataset's fields.
    int Index() const { return FIndex; }
    bool IsTextField() const { return FDataType == ftString || FDataType == ftWideString; }
    // Fields that a user cannot change: auto numbers, calculated and lookup fields,
    // every field of a read-only dataset.
    bool ReadOnly() const;

    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& aLabel) { FDisplayLabel = aLabel; }
    // Shown as a column of the item model adapter.
    bool Visible() const { return FVisible; }
    void SetVisible(bool aVisible) { FVisible = aVisible; }

    // Value of the current row (of the row being calculated inside OnCalcFields).
    QVariant Value() const;
    // Needs the dataset in edit or insert state (a calculated field: inside
    // OnCalcFields). Empty text is stored as empty (NULL), as the engine did.
    void SetValue(const QVariant& aValue);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    QString AsString() const;
    void SetAsString(const QString& aValue) { SetValue(aValue); }
    // 0 when empty.
    int AsInteger() const;
    void SetAsInteger(int aValue) { SetValue(qlonglong(aValue)); }
    qint64 AsLargeInt() const;
    double AsFloat() const;
    // Invalid when empty.
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& aValue) { SetValue(aValue); }
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& aValue) { SetValue(aValue); }

    // Called after the value of the edited row changed through SetValue.
    std::function<void(TField&)> OnChange;

    // Lookup fields: the value is LookupResultField of the row of LookupDataSet
    // whose LookupKeyFields equals this dataset's KeyFields. An empty key or no
    // such row gives an empty value.
    TDataset* LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;

    // The value converted to this field's type (text cut to Size for calculated
    // and lookup fields, empty text made empty).
    QVariant Normalize(const QVariant& aValue) const;

private:
    friend class TDataset;

    TDataset& FDataSet;
    QString FFieldName;
    TFieldType FDataType;
    int FSize;
    int FOwnSize = 0; // a width of the field's own, narrower than its column's
    TFieldKind FKind;
    bool FRequired = false;
    bool FHasDefault = false;
    int FIndex = -1;
    int FColumn = -1; // result column of a data field
    QString FDisplayLabel;
    bool FVisible = true;
};
