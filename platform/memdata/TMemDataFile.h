#pragma once

#include "EQorException.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Field kinds of the list files, with the type codes the files carry.
enum TMemDataFieldKind
{
    mfkString = 1,     // 8-bit text (Windows-1252), Size in characters
    mfkBoolean = 5,    // 2 bytes
    mfkWideString = 20 // UTF-16 text, Size in characters
};

struct TMemDataField
{
    QString Name;
    TMemDataFieldKind Kind;
    int Size; // characters for text; ignored for Booleans (always 2)
};

// One record: a value per field of the table, in the table's order; a null
// QVariant is an empty field.
using TMemDataRecord = QList<QVariant>;

// A list file that cannot be read or written; the message says why.
class EMemDataError : public EQorException
{
public:
    using EQorException::EQorException;
};

// The binary file layout of the in-memory tables (signature "Ver", version
// 1.91): field descriptors, then records until the end of the file.
class TMemDataFile
{
public:
    // Reads aFile for a table of aFields. Fields are matched by name; a field
    // of the file that the table lacks is skipped, a table field the file lacks
    // stays empty. Every length is checked against the bytes left and the
    // declared size: a damaged file raises EMemDataError.
    static QList<TMemDataRecord> Load(const QString& aFile, const QList<TMemDataField>& aFields);
    static QList<TMemDataRecord> Parse(const QByteArray& aBytes,
                                       const QList<TMemDataField>& aFields);

    // Writes the whole file or nothing (temporary file, then rename). Text
    // longer than its field or not storable in the 8-bit code page raises
    // EMemDataError before anything is written. Temporary files that an
    // interrupted earlier save of aFile left beside it are removed first.
    static void Save(const QString& aFile, const QList<TMemDataField>& aFields,
                     const QList<TMemDataRecord>& aRecords);
    static QByteArray Serialize(const QList<TMemDataField>& aFields,
                                const QList<TMemDataRecord>& aRecords);

    // The temporary files of interrupted saves of aFile: only names of the
    // save's own pattern, never another file of the folder.
    static QStringList StaleTemporaryFiles(const QString& aFile);

private:
    static void RemoveStaleTemporaryFiles(const QString& aFile);
};
