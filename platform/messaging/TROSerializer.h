#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

class TROComplexType;

// What a record sees of the message it travels in: elements written and read
// by name and type. Reading takes the elements in the order they were written
// and raises EROException when the next element has another name or type.
class TROSerializer
{
public:
    virtual ~TROSerializer() = default;

    // True when records must name their class first and then write their
    // elements in declaration order; otherwise they go in alphabetical order.
    virtual bool RecordStrictOrder() const = 0;
    // The class of the record whose elements follow (strict order only).
    virtual void ChangeClass(const QString& aClassName) = 0;

    virtual void WriteAnsiString(const QString& aName, const QString& aValue) = 0;
    virtual void WriteInteger(const QString& aName, qint32 aValue) = 0;
    virtual void WriteBoolean(const QString& aName, bool aValue) = 0;
    virtual void WriteDateTime(const QString& aName, const QDateTime& aValue) = 0;
    // A null record is written as missing.
    virtual void WriteComplex(const QString& aName, const TROComplexType* aValue) = 0;

    virtual QString ReadAnsiString(const QString& aName) = 0;
    virtual qint32 ReadInteger(const QString& aName) = 0;
    virtual bool ReadBoolean(const QString& aName) = 0;
    virtual QDateTime ReadDateTime(const QString& aName) = 0;
    // Null for a missing record; raises EROException when the element holds
    // another class than aClassName.
    virtual std::unique_ptr<TROComplexType> ReadComplex(const QString& aName,
                                                        const QString& aClassName) = 0;

    // The record of class T under aName, or null when it is missing.
    template <class T> std::unique_ptr<T> ReadRecord(const QString& aName);
};

#include "TROComplexType.h"

template <class T> std::unique_ptr<T> TROSerializer::ReadRecord(const QString& aName)
{
    std::unique_ptr<TROComplexType> record = ReadComplex(aName, T::StaticClassName());
    if (record && !dynamic_cast<T*>(record.get()))
        throw EROException(
            QStringLiteral("The element %1 is not a %2").arg(aName, T::StaticClassName()));
    return std::unique_ptr<T>(static_cast<T*>(record.release()));
}
