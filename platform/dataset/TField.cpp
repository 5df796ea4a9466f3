/*
 * Gives typed access to one column's value, which is held by the dataset and not by the field.
 * Value fetches it from the active row and the As methods convert what it returns, while SetValue
 * hands the new value to the dataset. Normalize turns any input into the field's own type, into
 * null when it is empty, or into an EDatabaseError when it cannot be converted.
 */
#include "TField.h"

#include "EDatabaseError.h"
#include "TDataset.h"

namespace
{
// Cuts to aSize characters without splitting a surrogate pair.
QString CutToCharacters(const QString& aText, int aSize)
{
    int units = 0;
    // A surrogate pair counts as one character but two units: for a letter, an emoji and a letter,
    // aSize 2 gives 3 units. A high surrogate at the very end counts as one unit.
    for (int count = 0; units < aText.size() && count < aSize; ++count)
        units += (aText.at(units).isHighSurrogate() && units + 1 < aText.size()) ? 2 : 1;
    return aText.left(units);
}

[[noreturn]] void RaiseConversion(const TField& aField, const QVariant& aValue,
                                  const char* aTypeName)
{
    throw EDatabaseError(
        QStringLiteral("'%1' is not a valid %2 value for field '%3'")
            .arg(aValue.toString(), QString::fromLatin1(aTypeName), aField.FieldName()));
}
} // namespace

TField::TField(TDataset& aDataSet, const QString& aFieldName, TFieldType aDataType, int aSize,
               TFieldKind aKind)
    : FDataSet(aDataSet), FFieldName(aFieldName), FDataType(aDataType), FSize(aSize), FKind(aKind)
{
}

bool TField::ReadOnly() const
{
    return FKind != fkData || FDataType == ftAutoInc || FDataSet.ReadOnly();
}

QVariant TField::Value() const
{
    // No active value gives a null QVariant, so the As methods return their empty results instead
    // of failing.
    const QVariant* value = FDataSet.ActiveValueIfAny(FIndex);
    return value ? *value : QVariant();
}

void TField::SetValue(const QVariant& aValue)
{
    FDataSet.SetFieldValue(*this, aValue);
}

bool TField::IsNull() const
{
    return Value().isNull();
}

QString TField::AsString() const
{
    const QVariant value = Value();
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

int TField::AsInteger() const
{
    return int(AsLargeInt());
}

qint64 TField::AsLargeInt() const
{
    // Text that is not a number also gives 0 here, where Normalize would raise an error.
    return Value().toLongLong();
}

double TField::AsFloat() const
{
    return Value().toDouble();
}

QDateTime TField::AsDateTime() const
{
    return Value().toDateTime();
}

QByteArray TField::AsBytes() const
{
    return Value().toByteArray();
}

QVariant TField::Normalize(const QVariant& aValue) const
{
    if (aValue.isNull())
        return QVariant();
    switch (FDataType)
    {
    case ftString:
    case ftWideString:
    {
        QString text = aValue.toString();
        // Only truly empty text becomes null; blanks are kept, unlike in the number and date cases
        // below.
        if (text.isEmpty())
            return QVariant();
        // Derived fields hold what fits, as the stored ones are checked at post.
        if (FKind != fkData && FSize > 0)
            text = CutToCharacters(text, FSize);
        return text;
    }
    case ftInteger:
    case ftAutoInc:
    {
        // toLongLong fails on blank text, so without this check a cleared input would raise an
        // error instead of giving null. "abc" still raises.
        if (aValue.typeId() == QMetaType::QString && aValue.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong value = aValue.toLongLong(&ok);
        if (!ok)
            RaiseConversion(*this, aValue, "integer");
        return value;
    }
    case ftFloat:
    {
        if (aValue.typeId() == QMetaType::QString && aValue.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const double value = aValue.toDouble(&ok);
        if (!ok)
            RaiseConversion(*this, aValue, "floating point");
        return value;
    }
    case ftDateTime:
    {
        // An invalid QDateTime counts as empty, while text that cannot be read as a date raises an
        // error.
        if (aValue.typeId() == QMetaType::QDateTime)
            return aValue.toDateTime().isValid() ? aValue : QVariant();
        // A plain date becomes the first moment of that day in local time.
        if (aValue.typeId() == QMetaType::QDate)
            return aValue.toDate().startOfDay();
        const QString text = aValue.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        // Takes ISO text such as 2024-05-01T08:30:00.250; 01.05.2024 raises.
        const QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!value.isValid())
            RaiseConversion(*this, aValue, "date and time");
        return value;
    }
    case ftBlob:
    {
        const QByteArray bytes = aValue.toByteArray();
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    // With no known type there is nothing to convert to, so the value passes unchanged.
    case ftUnknown:
        break;
    }
    return aValue;
}
