/*
 * Reads a version block from a named section of an ELF file and answers queries on it in the style
 * of the Windows version calls. GetFileVersionInfo returns the raw block, a magic line followed by
 * KEY=value lines, and VerQueryValue takes that block and parses it anew for each query. Nothing
 * is cached, and missing or damaged data comes back as an empty array or false.
 */
#include "TVersionResource.h"

#include <QFile>
#include <QStringList>
#include <cstring>
#include <elf.h>
#include <optional>

namespace
{
constexpr char kSectionName[] = ".qor_version";
constexpr char kMagic[] = "QORVERSION1\n";
// A version block is a few hundred bytes; anything far larger is not ours.
constexpr quint64 kMaxBlockSize = 64 * 1024;
constexpr quint64 kMaxSectionCount = 65535;

// A short read counts as failure. The bytes land directly in aValue, so T must be a plain struct
// without pointers or constructors of its own.
template <typename T> bool ReadAt(QFile& aFile, quint64 aOffset, T& aValue)
{
    return aFile.seek(static_cast<qint64>(aOffset)) &&
           aFile.read(reinterpret_cast<char*>(&aValue), sizeof aValue) == sizeof aValue;
}

QByteArray ReadBytes(QFile& aFile, quint64 aOffset, quint64 aSize)
{
    // The size is compared with what remains after the offset, because offset plus size could wrap
    // around. In a file of 100 bytes, offset 90 allows at most 10.
    if (aOffset > static_cast<quint64>(aFile.size()) ||
        aSize > static_cast<quint64>(aFile.size()) - aOffset || !aFile.seek(aOffset))
        return QByteArray();
    return aFile.read(static_cast<qint64>(aSize));
}

// Finds the section in a 64-bit little-endian ELF file; every offset and size
// is checked against the file so that a damaged file reads as "no block".
QByteArray ReadSection(const QString& aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    Elf64_Ehdr header;
    if (!ReadAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
        header.e_shnum > kMaxSectionCount || header.e_shstrndx >= header.e_shnum)
        return QByteArray();
    auto sectionHeader = [&](quint64 aIndex) -> std::optional<Elf64_Shdr>
    {
        Elf64_Shdr section;
        if (!ReadAt(file, header.e_shoff + aIndex * sizeof(Elf64_Shdr), section))
            return std::nullopt;
        return section;
    };
    // Section headers hold no names, only offsets into this table, so it must be loaded before any
    // section can be recognised.
    const auto names = sectionHeader(header.e_shstrndx);
    // The limit is 1 MiB (16 times 64 KiB), so a damaged size cannot cause a huge read.
    if (!names || names->sh_size > kMaxBlockSize * 16)
        return QByteArray();
    const QByteArray nameTable = ReadBytes(file, names->sh_offset, names->sh_size);
    for (quint64 i = 0; i < header.e_shnum; ++i)
    {
        const auto section = sectionHeader(i);
        // An unreadable header or a name offset outside the table rules out that section only; the
        // search goes on.
        if (!section || section->sh_name >= static_cast<quint64>(nameTable.size()))
            continue;
        const char* name = nameTable.constData() + section->sh_name;
        // The length is bounded by the rest of the table, since a damaged last name may lack its
        // zero. Comparing lengths first keeps a longer name with the same beginning from matching.
        if (qstrnlen(name, nameTable.size() - section->sh_name) == sizeof kSectionName - 1 &&
            std::memcmp(name, kSectionName, sizeof kSectionName - 1) == 0)
        {
            // A NOBITS section occupies no bytes in the file, so its offset leads to other data.
            if (section->sh_type == SHT_NOBITS || section->sh_size > kMaxBlockSize)
                return QByteArray();
            return ReadBytes(file, section->sh_offset, section->sh_size);
        }
    }
    return QByteArray();
}

// The block's lines after the magic; the section may hold padding zeros.
QList<QByteArray> BlockLines(const QByteArray& aBlock)
{
    if (!aBlock.startsWith(kMagic))
        return {};
    // sizeof counts the literal's closing zero, hence the 1 taken off.
    QByteArray text = aBlock.mid(sizeof kMagic - 1);
    const qsizetype end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return text.split('\n');
}

std::optional<QByteArray> Entry(const QByteArray& aBlock, const QByteArray& aKey)
{
    for (const QByteArray& line : BlockLines(aBlock))
    {
        // Only the first "=" separates, so "A=b=c" gives "b=c" for A. The first matching line
        // wins, and the optional tells an empty value from a missing key.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals) == aKey)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

bool ParseVersion(const QByteArray& aText, quint32& aMS, quint32& aLS)
{
    const QList<QByteArray> parts = aText.split('.');
    if (parts.size() != 4)
        return false;
    quint16 numbers[4];
    for (int i = 0; i < 4; ++i)
    {
        bool ok = false;
        numbers[i] = parts[i].toUShort(&ok);
        if (!ok)
            return false;
    }
    aMS = quint32(numbers[0]) << 16 | numbers[1];
    aLS = quint32(numbers[2]) << 16 | numbers[3];
    return true;
}

QByteArray FixedPart(const QByteArray& aBlock)
{
    TFixedFileInfo info;
    const auto fileVersion = Entry(aBlock, "FILEVERSION");
    // The file version is the one required entry; flags that are missing or not decimal numbers
    // become 0.
    if (!fileVersion || !ParseVersion(*fileVersion, info.FileVersionMS, info.FileVersionLS))
        return QByteArray();
    if (const auto product = Entry(aBlock, "PRODUCTVERSION"))
        ParseVersion(*product, info.ProductVersionMS, info.ProductVersionLS);
    info.FileFlagsMask = Entry(aBlock, "FILEFLAGSMASK").value_or("0").toUInt();
    info.FileFlags = Entry(aBlock, "FILEFLAGS").value_or("0").toUInt();
    // The result is the struct's memory as it stands, so a reader must copy it into the same
    // TFixedFileInfo, as the crash report does.
    return QByteArray(reinterpret_cast<const char*>(&info), sizeof info);
}

QByteArray Translation(const QByteArray& aBlock)
{
    const auto text = Entry(aBlock, "TRANSLATION");
    if (!text)
        return QByteArray();
    const QList<QByteArray> parts = text->split(' ');
    if (parts.size() != 2)
        return QByteArray();
    bool okLanguage = false;
    bool okCodePage = false;
    // Both words are hexadecimal: "0409 04B0" gives 0x0409 and 0x04B0, stored as four bytes in the
    // machine's own order.
    const quint16 words[2] = {parts[0].toUShort(&okLanguage, 16), parts[1].toUShort(&okCodePage, 16)};
    if (!okLanguage || !okCodePage)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words);
}
} // namespace

int GetFileVersionInfoSize(const QString& aFileName)
{
    return static_cast<int>(GetFileVersionInfo(aFileName).size());
}

QByteArray GetFileVersionInfo(const QString& aFileName)
{
    const QByteArray block = ReadSection(aFileName);
    return block.startsWith(kMagic) ? block : QByteArray();
}

bool VerQueryValue(const QByteArray& aBlock, const QString& aSubBlock, QByteArray& aValue)
{
    // "\" leaves no parts and asks for the fixed part; "\StringFileInfo\040904B0\ProductName"
    // leaves three.
    const QStringList parts = aSubBlock.split('\\', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        aValue = FixedPart(aBlock);
    else if (parts.size() == 2 && parts[0] == "VarFileInfo" && parts[1] == "Translation")
        aValue = Translation(aBlock);
    else if (parts.size() == 3 && parts[0] == "StringFileInfo")
    {
        // Only the block's own translation holds strings.
        QByteArray words = Translation(aBlock);
        if (words.size() != 4)
            return false;
        quint16 language;
        quint16 codePage;
        std::memcpy(&language, words.constData(), 2);
        std::memcpy(&codePage, words.constData() + 2, 2);
        // Four padded digits each, language first: 0x0409 and 0x04B0 name the table "040904B0".
        // Its case does not matter, but that of the string's name does.
        const QString table = QStringLiteral("%1%2")
                                  .arg(language, 4, 16, QChar('0'))
                                  .arg(codePage, 4, 16, QChar('0'))
                                  .toUpper();
        if (parts[1].toUpper() != table)
            return false;
        const auto value = Entry(aBlock, parts[2].toUtf8());
        if (!value)
            return false;
        aValue = *value;
        // Returns directly because an empty string is a valid entry here, while the last line
        // treats an empty result as not found.
        return true;
    }
    else
        return false;
    return !aValue.isEmpty();
}
