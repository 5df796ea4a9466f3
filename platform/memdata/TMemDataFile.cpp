/*
 * Turns the records of an in-memory table into the bytes of a list file and back, and replaces
 * such a file on disk in one step. Load() hands the file's bytes to Parse(), which reads the
 * header and field descriptors, maps file fields to table fields and then reads records until the
 * bytes run out. Save() gets its bytes from Serialize() before it touches the disk, then writes a
 * temporary file beside the target and renames it over the target. Parse() and Serialize() share
 * one layout and must change together.
 */
#include "TMemDataFile.h"

#include "uWindows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
constexpr double kVersion = 1.91;
// Counted without the closing zero byte, which the stored length includes: 254 characters are
// stored with length 255, the largest Parse() accepts.
constexpr int kMaxNameLength = 254;
// Far above any list field; guards against absurd sizes in a damaged header.
constexpr int kMaxFieldSize = 1 << 20;
// Far above any phones or trunks list; bounds the memory a damaged file can
// make the reader take (every record holds a value per table field).
constexpr qsizetype kMaxRecords = 1000000;
// Temporary files of a save are named "<list file>.<6 letters or digits>.saving",
// so the ones a killed save left behind can be told from the user's own files.
const QString kTempSuffix = QStringLiteral(".saving");

// Reads little-endian values and refuses to go past the end of the bytes.
class TReader
{
public:
    // Keeps a reference, not a copy, so the bytes must outlive the reader.
    explicit TReader(const QByteArray& aBytes) : FBytes(aBytes) {}

    bool AtEnd() const { return FPos >= FBytes.size(); }
    qsizetype Left() const { return FBytes.size() - FPos; }

    QByteArray Bytes(qsizetype aCount, const char* aWhat)
    {
        // Compares with what is left instead of adding to FPos, so a huge count cannot overflow
        // and FPos stays between 0 and the size.
        if (aCount < 0 || aCount > Left())
            throw EMemDataError(QStringLiteral("The file ends inside %1").arg(aWhat));
        const QByteArray bytes = FBytes.mid(FPos, aCount);
        FPos += aCount;
        return bytes;
    }
    template <typename T> T Number(const char* aWhat)
    {
        const QByteArray bytes = Bytes(sizeof(T), aWhat);
        return qFromLittleEndian<T>(bytes.constData());
    }
    double Double(const char* aWhat)
    {
        // The eight bytes are put in host order as an integer and then copied bit for bit; a cast
        // would convert the number instead.
        const quint64 bits = Number<quint64>(aWhat);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const QByteArray& FBytes;
    qsizetype FPos = 0;
};

// Callers name T explicitly, because T alone decides how many bytes are written: Append<qint16>
// adds 2, Append<qint32> adds 4.
template <typename T> void Append(QByteArray& aBytes, T aValue)
{
    char buffer[sizeof(T)];
    qToLittleEndian(aValue, buffer);
    aBytes.append(buffer, sizeof(T));
}

bool IsText(TMemDataFieldKind aKind)
{
    return aKind == mfkString || aKind == mfkWideString;
}

QString KindName(int aKind)
{
    switch (aKind)
    {
    case mfkString:
        return QStringLiteral("text");
    case mfkWideString:
        return QStringLiteral("wide text");
    case mfkBoolean:
        return QStringLiteral("Boolean");
    default:
        return QStringLiteral("type %1").arg(aKind);
    }
}

QByteArray EncodeName(const QString& aName)
{
    const auto bytes = EncodeWindows1252(aName);
    if (!bytes || aName.size() > kMaxNameLength)
        throw EMemDataError(QStringLiteral("The field name \"%1\" cannot be stored").arg(aName));
    return *bytes;
}
} // namespace

QList<TMemDataRecord> TMemDataFile::Parse(const QByteArray& aBytes,
                                          const QList<TMemDataField>& aFields)
{
    TReader reader(aBytes);
    if (reader.Left() < 3 || reader.Bytes(3, "the signature") != "Ver")
        throw EMemDataError(QStringLiteral("This is not a list file (no \"Ver\" signature)"));
    const double version = reader.Double("the version");
    // Written as a negated "less than" so that a NaN, for which the comparison is false, is
    // refused too.
    if (!(std::fabs(version - kVersion) < 1e-9))
        throw EMemDataError(QStringLiteral("List file version %1 is not supported").arg(version));
    const qint32 count = reader.Number<qint32>("the field count");
    // A descriptor takes at least 9 bytes, so the count cannot exceed what is left.
    if (count < 0 || count > reader.Left() / 9)
        throw EMemDataError(QStringLiteral("The field count %1 is damaged").arg(count));
    // Records without fields take no bytes, so bytes after such a header
    // cannot be records.
    if (count == 0 && !reader.AtEnd())
        throw EMemDataError(QStringLiteral("The file declares no fields but holds records"));

    // A descriptor as read from the file, plus the index of the table field it feeds. With -1 the
    // values are still read, to keep the reader in step, and then dropped.
    struct TFileField
    {
        QString Name;
        int Kind;
        qint32 Size;
        qsizetype TableIndex;
    };
    QList<TFileField> fileFields;
    for (qint32 i = 0; i < count; ++i)
    {
        TFileField field;
        field.Size = reader.Number<qint32>("a field descriptor");
        field.Kind = reader.Number<qint16>("a field descriptor");
        // The length includes the closing zero byte: "name" is stored with 5, and 1 means an empty
        // name.
        const qint16 nameLength = reader.Number<qint16>("a field descriptor");
        if (nameLength < 1 || nameLength > kMaxNameLength + 1)
            throw EMemDataError(QStringLiteral("Field %1 has a damaged name length").arg(i + 1));
        const QByteArray name = reader.Bytes(nameLength, "a field name");
        if (name.back() != '\0')
            throw EMemDataError(QStringLiteral("Field %1 has a damaged name").arg(i + 1));
        field.Name = DecodeWindows1252(name.left(nameLength - 1));
        if (field.Kind != mfkString && field.Kind != mfkWideString && field.Kind != mfkBoolean)
            throw EMemDataError(QStringLiteral("Field \"%1\" has an unknown type %2")
                                    .arg(field.Name)
                                    .arg(field.Kind));
        // Booleans skip this check because their size is not used for reading; for text it later
        // limits the length in each record.
        if (IsText(TMemDataFieldKind(field.Kind)) && (field.Size < 0 || field.Size > kMaxFieldSize))
            throw EMemDataError(QStringLiteral("Field \"%1\" has a damaged size").arg(field.Name));
        field.TableIndex = -1;
        for (qsizetype t = 0; t < aFields.size(); ++t)
        {
            if (aFields[t].Name.compare(field.Name, Qt::CaseInsensitive) == 0)
            {
                // Only text against Boolean is a conflict. The two text kinds may differ between
                // file and table, since both are read into a QString.
                if (IsText(aFields[t].Kind) != IsText(TMemDataFieldKind(field.Kind)))
                    throw EMemDataError(
                        QStringLiteral("Field \"%1\" is %2 in the file, not %3")
                            .arg(field.Name, KindName(field.Kind), KindName(aFields[t].Kind)));
                field.TableIndex = t;
                break;
            }
        }
        fileFields << field;
    }

    QList<TMemDataRecord> records;
    // The header does not tell the number of records, so they run to the last byte. With at least
    // one field a record takes at least one byte, so the loop ends.
    while (!reader.AtEnd())
    {
        if (records.size() >= kMaxRecords)
            throw EMemDataError(
                QStringLiteral("The file holds more than %1 records").arg(kMaxRecords));
        TMemDataRecord record(aFields.size());
        for (const TFileField& field : fileFields)
        {
            const quint8 present = reader.Number<quint8>("a record");
            if (present > 1)
                throw EMemDataError(QStringLiteral("Record %1 is damaged").arg(records.size() + 1));
            QVariant value;
            if (field.Kind == mfkBoolean)
            {
                // The two bytes are there even when the present flag is 0 and must be read, or the
                // next field would start in the wrong place. Any nonzero number counts as true.
                const qint16 flag = reader.Number<qint16>("a record");
                if (present)
                    value = flag != 0;
            }
            else if (present)
            {
                const qint32 length = reader.Number<qint32>("a record");
                if (length < 0 || length > field.Size)
                    throw EMemDataError(QStringLiteral("Record %1 has a text of %2 characters in "
                                                       "field \"%3\" of %4")
                                            .arg(records.size() + 1)
                                            .arg(length)
                                            .arg(field.Name)
                                            .arg(field.Size));
                if (field.Kind == mfkString)
                    value = DecodeWindows1252(reader.Bytes(length, "a text"));
                else
                {
                    // The length counts UTF-16 units of two bytes each: 200 units take 400 bytes.
                    const QByteArray bytes = reader.Bytes(qsizetype(length) * 2, "a text");
                    QString text(length, Qt::Uninitialized);
                    for (qint32 c = 0; c < length; ++c)
                        text[c] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * c));
                    value = text;
                }
            }
            if (field.TableIndex >= 0)
                record[field.TableIndex] = value;
        }
        records << record;
    }
    return records;
}

QList<TMemDataRecord> TMemDataFile::Load(const QString& aFile, const QList<TMemDataField>& aFields)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EMemDataError(QStringLiteral("Cannot read %1: %2").arg(aFile, file.errorString()));
    // Parse() knows no file name, so its errors are raised again with the name in front.
    try
    {
        return Parse(file.readAll(), aFields);
    }
    catch (const EMemDataError& error)
    {
        throw EMemDataError(QStringLiteral("%1 is damaged: %2").arg(aFile, error.Message()));
    }
}

QByteArray TMemDataFile::Serialize(const QList<TMemDataField>& aFields,
                                   const QList<TMemDataRecord>& aRecords)
{
    QByteArray bytes("Ver");
    double version = kVersion;
    quint64 bits;
    std::memcpy(&bits, &version, sizeof bits);
    Append<quint64>(bytes, bits);
    Append<qint32>(bytes, static_cast<qint32>(aFields.size()));
    for (const TMemDataField& field : aFields)
    {
        const QByteArray name = EncodeName(field.Name);
        Append<qint32>(bytes, field.Kind == mfkBoolean ? 2 : field.Size);
        Append<qint16>(bytes, static_cast<qint16>(field.Kind));
        Append<qint16>(bytes, static_cast<qint16>(name.size() + 1));
        bytes += name;
        bytes += '\0';
    }
    for (qsizetype r = 0; r < aRecords.size(); ++r)
    {
        const TMemDataRecord& record = aRecords[r];
        for (qsizetype f = 0; f < aFields.size(); ++f)
        {
            const TMemDataField& field = aFields[f];
            const QVariant value = f < record.size() ? record[f] : QVariant();
            const bool present = !value.isNull();
            bytes += present ? '\1' : '\0';
            if (field.Kind == mfkBoolean)
            {
                // Written for a null as well: flag 0 and then a 16-bit 0, three bytes in all, as
                // Parse() expects.
                Append<qint16>(bytes, present && value.toBool() ? 1 : 0);
                continue;
            }
            if (!present)
                continue;
            const QString text = value.toString();
            if (text.size() > field.Size)
                throw EMemDataError(QStringLiteral("Row %1: \"%2\" is longer than %3 characters")
                                        .arg(r + 1)
                                        .arg(field.Name)
                                        .arg(field.Size));
            // Counts characters and goes out before the encoding; that fits the 8-bit kind because
            // Windows-1252 takes one byte per character.
            Append<qint32>(bytes, static_cast<qint32>(text.size()));
            if (field.Kind == mfkString)
            {
                const auto encoded = EncodeWindows1252(text);
                if (!encoded)
                    throw EMemDataError(
                        QStringLiteral("Row %1: \"%2\" holds the character \"%3\", which cannot be "
                                       "stored")
                            .arg(r + 1)
                            .arg(field.Name)
                            .arg(text.at(FirstNonWindows1252(text))));
                bytes += *encoded;
            }
            else
            {
                for (const QChar c : text)
                    Append<quint16>(bytes, c.unicode());
            }
        }
    }
    return bytes;
}

void TMemDataFile::Save(const QString& aFile, const QList<TMemDataField>& aFields,
                        const QList<TMemDataRecord>& aRecords)
{
    // Comes first: a row that cannot be stored throws here, with the old file and the folder
    // untouched.
    const QByteArray bytes = Serialize(aFields, aRecords);
    // Must run before the new temporary file exists, since that one's name would match the pattern
    // as well.
    RemoveStaleTemporaryFiles(aFile);
    const QFileInfo target(aFile);
    // Created in the target's own folder, because rename() works only within one file system. Qt
    // replaces the XXXXXX with random letters. Until auto-removal is switched off, a throw below
    // makes the destructor delete the file.
    QTemporaryFile file(target.absoluteFilePath() + ".XXXXXX" + kTempSuffix);
    auto fail = [&aFile](const QString& aCause)
    { throw EMemDataError(QStringLiteral("Cannot write %1: %2").arg(aFile, aCause)); };
    if (!file.open())
        fail(file.errorString());
    // A replaced file keeps its permissions; a new one is the user's alone.
    const QFileDevice::Permissions permissions =
        target.exists() ? target.permissions() : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(file.errorString());
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // incomplete contents. The flush() above hands Qt's buffer to the system first, so that
    // fsync() covers it.
    if (::fsync(file.handle()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Set before the rename, so the file does not appear under its final name with other
    // permissions.
    file.setPermissions(permissions);
    // rename() replaces the old file in one step: a reader sees the old or the new.
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    // The temporary name is gone after the rename, so the destructor has nothing left to clean up.
    file.setAutoRemove(false);
}

QStringList TMemDataFile::StaleTemporaryFiles(const QString& aFile)
{
    const QFileInfo target(aFile);
    // For "phones.dat" this accepts "phones.dat.a1B2c3.saving" but not "phones.dat.a1B2.saving".
    // The file name is escaped so that its dot matches just a dot, and anchoring keeps out
    // "xphones.dat.a1B2c3.saving".
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName()) + "\\.[A-Za-z0-9]{6}" +
        QRegularExpression::escape(kTempSuffix)));
    QStringList files;
    const QDir folder = target.absoluteDir();
    // The wildcard only narrows the listing; the pattern decides. Hidden files are included
    // because a target whose name starts with a dot has temporary files that do too.
    for (const QString& name :
         folder.entryList({target.fileName() + ".*" + kTempSuffix}, QDir::Files | QDir::Hidden))
        if (pattern.match(name).hasMatch())
            files << folder.filePath(name);
    return files;
}

void TMemDataFile::RemoveStaleTemporaryFiles(const QString& aFile)
{
    for (const QString& stale : StaleTemporaryFiles(aFile))
        QFile::remove(stale);
}
