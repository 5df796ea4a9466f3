/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they stand in the global
 * namespace like the Qt types they print.
 */
#pragma once

// Lets GoogleTest print Qt values as text in its failure messages.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& aValue, std::ostream* aStream)
{
    *aStream << '"' << aValue.toStdString() << '"';
}

// Hex keeps zero and unprintable bytes visible: the bytes 1 and 255 print as QByteArray(01 ff).
inline void PrintTo(const QByteArray& aValue, std::ostream* aStream)
{
    *aStream << "QByteArray(" << aValue.toHex(' ').toStdString() << ')';
}

inline void PrintTo(const QStringList& aValue, std::ostream* aStream)
{
    *aStream << '{';
    for (qsizetype i = 0; i < aValue.size(); ++i)
        *aStream << (i ? ", \"" : "\"") << aValue[i].toStdString() << '"';
    *aStream << '}';
}
