/*
 * Builds a message as a tree of named, typed elements, turns it into bytes and back, and hands the
 * elements out again. Writing starts with an Initialize method, which opens the top element list;
 * each write then appends to the list on top of the write stack. Loading checks the bytes,
 * rebuilds the tree and opens it for reading, where elements must be asked for in their stored
 * order, by name and type. A nested record puts its own list on the write or read stack while it
 * is being handled, so the same methods serve every level.
 */
#include "TROBinMessage.h"

#include "uRODateTime.h"

#include <QtEndian>
#include <cstring>

namespace
{
constexpr char kMagic[4] = {'Q', 'O', 'R', 'M'};
constexpr quint8 kVersion = 1;
// Name count (4), type (1) and the shortest value (1): an element count that
// promises more than the remaining bytes can hold is refused before reading.
constexpr size_t kMinElementSize = 6;
// Records inside records; ours are flat, anything deeper is not our message.
constexpr int kMaxDepth = 8;

// Never returns, so a failed check ends the parsing at once and the code after it can rely on the
// condition.
[[noreturn]] void Malformed(const QString& aWhat)
{
    throw EROException(QStringLiteral("The message is malformed: %1").arg(aWhat));
}

// Collects the bytes of a message. Numbers go out little-endian whatever the machine's own order:
// the count 258 becomes 02 01 00 00.
class TByteWriter
{
public:
    void Byte(quint8 aValue) { FData.append(static_cast<char>(aValue)); }
    void UInt32(quint32 aValue)
    {
        char bytes[4];
        qToLittleEndian(aValue, bytes);
        FData.append(bytes, 4);
    }
    void Double(double aValue)
    {
        quint64 bits;
        std::memcpy(&bits, &aValue, sizeof(bits));
        char bytes[8];
        qToLittleEndian(bits, bytes);
        FData.append(bytes, 8);
    }
    // The count in front is that of the UTF-8 bytes, not of the characters: "Zoë" is written with
    // the count 4.
    void String(const QString& aValue)
    {
        const QByteArray utf8 = aValue.toUtf8();
        UInt32(static_cast<quint32>(utf8.size()));
        FData.append(utf8);
    }
    // Calls itself for nested records, so a record's elements stand complete before its next
    // sibling. TByteReader::Elements must read the same fields in the same order; a change to one
    // needs the same change in the other.
    void Elements(const std::vector<TROBinMessage::TElement>& aElements)
    {
        UInt32(static_cast<quint32>(aElements.size()));
        for (const TROBinMessage::TElement& element : aElements)
        {
            String(element.Name);
            Byte(static_cast<quint8>(element.Type));
            switch (element.Type)
            {
            case TROElementType::AnsiString:
                String(element.Text);
                break;
            case TROElementType::Integer:
                UInt32(static_cast<quint32>(element.Integer));
                break;
            case TROElementType::Boolean:
                Byte(element.Boolean ? 1 : 0);
                break;
            case TROElementType::DateTime:
                Double(element.DateTime);
                break;
            case TROElementType::Complex:
                Byte(element.Present ? 1 : 0);
                if (element.Present)
                {
                    String(element.ClassName);
                    Elements(element.Elements);
                }
                break;
            }
        }
    }
    const QByteArray& Data() const { return FData; }

private:
    QByteArray FData;
};

// Reads from a byte array that it never steps beyond; every count is checked
// against the bytes that are left before anything is allocated for it.
class TByteReader
{
public:
    explicit TByteReader(const QByteArray& aData)
        : FData(reinterpret_cast<const unsigned char*>(aData.constData())),
          FSize(static_cast<size_t>(aData.size()))
    {
    }
    // Cannot wrap below zero, because Take advances FPos only after checking that the bytes are
    // there.
    size_t Remaining() const { return FSize - FPos; }
    // Every read passes through here. The count is compared with what is left instead of being
    // added to the position, so a huge count cannot overflow the sum. The pointer leads into the
    // caller's byte array, which must outlive the reader.
    const unsigned char* Take(size_t aCount)
    {
        if (aCount > Remaining())
            Malformed(QStringLiteral("it ends too early"));
        const unsigned char* at = FData + FPos;
        FPos += aCount;
        return at;
    }
    quint8 Byte() { return *Take(1); }
    quint32 UInt32() { return qFromLittleEndian<quint32>(Take(4)); }
    double Double()
    {
        const quint64 bits = qFromLittleEndian<quint64>(Take(8));
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    QString String()
    {
        // The size comes from the message itself; Take refuses it if too few bytes are left,
        // before a string of that size is created.
        const quint32 size = UInt32();
        return QString::fromUtf8(reinterpret_cast<const char*>(Take(size)),
                                 static_cast<qsizetype>(size));
    }
    // Accepts just the two values the writer produces; 2 to 255 make the message malformed instead
    // of counting as true.
    bool Flag(const QString& aWhat)
    {
        const quint8 value = Byte();
        if (value > 1)
            Malformed(QStringLiteral("%1 is neither 0 nor 1").arg(aWhat));
        return value == 1;
    }
    // aDepth is 0 for the message's own list and grows by one with each record inside it.
    std::vector<TROBinMessage::TElement> Elements(int aDepth)
    {
        const quint32 count = UInt32();
        // Dividing what is left avoids the overflow that multiplying the count could bring. With
        // 13 bytes left, 13 / 6 allows 2 elements, and a count of 3 is refused.
        if (count > Remaining() / kMinElementSize)
            Malformed(QStringLiteral("it announces more elements than it holds"));
        // Grown element by element, so memory follows the bytes actually read.
        std::vector<TROBinMessage::TElement> elements;
        for (quint32 i = 0; i < count; ++i)
        {
            // The reference stays valid through the recursion below, which fills this element's
            // own list; the list that holds the element grows again only in the next round.
            TROBinMessage::TElement& element = elements.emplace_back();
            element.Name = String();
            const quint8 type = Byte();
            switch (static_cast<TROElementType>(type))
            {
            case TROElementType::AnsiString:
                element.Text = String();
                break;
            case TROElementType::Integer:
                // The bits are taken over unchanged, so FF FF FF FF reads as -1.
                element.Integer = static_cast<qint32>(UInt32());
                break;
            case TROElementType::Boolean:
                element.Boolean = Flag(element.Name);
                break;
            case TROElementType::DateTime:
                element.DateTime = Double();
                break;
            case TROElementType::Complex:
                element.Present = Flag(element.Name);
                if (element.Present)
                {
                    // Limits the recursion and with it the use of the call stack. The top list has
                    // depth 0, so eight records inside one another are read and a ninth is
                    // refused. A missing record does not count, as nothing is read for it.
                    if (aDepth >= kMaxDepth)
                        Malformed(QStringLiteral("its records are nested too deeply"));
                    element.ClassName = String();
                    element.Elements = Elements(aDepth + 1);
                }
                break;
            default:
                Malformed(QStringLiteral("the element %1 has the unknown type %2")
                              .arg(element.Name)
                              .arg(type));
            }
            element.Type = static_cast<TROElementType>(type);
        }
        return elements;
    }

private:
    const unsigned char* FData;
    size_t FSize;
    size_t FPos = 0;
};
} // namespace

TROBinMessage::TROBinMessage() = default;

TROBinMessage::~TROBinMessage() = default;

// Starts a new message for writing. Clear also resets the options, so SetResponseOptions has to be
// called after this, not before. The read stack stays empty: what is written here cannot be read
// back until it has been loaded from bytes.
void TROBinMessage::Initialize(TROMessageKind aKind, const QString& aLibraryName,
                               const QString& aInterfaceName, const QString& aMessageName)
{
    // The names may be this message's own, which Clear() empties.
    QString library = aLibraryName;
    QString interfaceName = aInterfaceName;
    QString message = aMessageName;
    Clear();
    FKind = aKind;
    FLibraryName = std::move(library);
    FInterfaceName = std::move(interfaceName);
    FMessageName = std::move(message);
    FWriteStack.push_back(&FElements);
}

void TROBinMessage::InitializeRequestMessage(const QString& aLibraryName,
                                             const QString& aInterfaceName,
                                             const QString& aMessageName)
{
    Initialize(TROMessageKind::Request, aLibraryName, aInterfaceName, aMessageName);
}

void TROBinMessage::InitializeResponseMessage(const QString& aLibraryName,
                                              const QString& aInterfaceName,
                                              const QString& aMessageName)
{
    Initialize(TROMessageKind::Response, aLibraryName, aInterfaceName, aMessageName);
}

// Produces a finished message in one call. The two element names must stay the ones that
// RaiseIfException looks for.
void TROBinMessage::InitializeExceptionMessage(const QString& aLibraryName,
                                               const QString& aInterfaceName,
                                               const QString& aMessageName,
                                               const QString& aClassName, const QString& aText)
{
    Initialize(TROMessageKind::Exception, aLibraryName, aInterfaceName, aMessageName);
    WriteAnsiString(QStringLiteral("Class"), aClassName);
    WriteAnsiString(QStringLiteral("Message"), aText);
    Finalize();
}

// With the stack empty, AddElement refuses further elements. The elements themselves stay for
// SaveToBytes.
void TROBinMessage::Finalize()
{
    FWriteStack.clear();
}

// Both stacks hold pointers into the element tree, so they must be emptied together with
// FElements.
void TROBinMessage::Clear()
{
    FKind = TROMessageKind::Request;
    FOptions = roNone;
    FLibraryName.clear();
    FInterfaceName.clear();
    FMessageName.clear();
    FElements.clear();
    FWriteStack.clear();
    FReadStack.clear();
}

// Changes nothing in the object, so it can be called repeatedly. The order of the fields must
// match LoadFromBytes.
QByteArray TROBinMessage::SaveToBytes() const
{
    TByteWriter writer;
    for (char c : kMagic)
        writer.Byte(static_cast<quint8>(c));
    writer.Byte(kVersion);
    writer.Byte(static_cast<quint8>(FKind));
    writer.Byte(FOptions);
    writer.String(FLibraryName);
    writer.String(FInterfaceName);
    writer.String(FMessageName);
    writer.Elements(FElements);
    return writer.Data();
}

void TROBinMessage::LoadFromBytes(const QByteArray& aBytes)
{
    // Clearing first and parsing into local variables is what leaves the object empty after a
    // failure: the members are set only once the last check has passed.
    Clear();
    TByteReader reader(aBytes);
    if (std::memcmp(reader.Take(sizeof(kMagic)), kMagic, sizeof(kMagic)) != 0)
        Malformed(QStringLiteral("it is not a message of this channel"));
    if (reader.Byte() != kVersion)
        Malformed(QStringLiteral("its version is unknown"));
    const quint8 kind = reader.Byte();
    // The byte is checked against 1 to 3 before the cast, so FKind holds only declared kinds.
    if (kind < static_cast<quint8>(TROMessageKind::Request) ||
        kind > static_cast<quint8>(TROMessageKind::Exception))
        Malformed(QStringLiteral("its kind is unknown"));
    const quint8 options = reader.Byte();
    QString library = reader.String();
    QString interfaceName = reader.String();
    QString message = reader.String();
    std::vector<TElement> elements = reader.Elements(0);
    if (reader.Remaining() != 0)
        Malformed(QStringLiteral("bytes follow its end"));

    FKind = static_cast<TROMessageKind>(kind);
    FOptions = options;
    FLibraryName = std::move(library);
    FInterfaceName = std::move(interfaceName);
    FMessageName = std::move(message);
    FElements = std::move(elements);
    // Reading starts at element 0 of the top list. The write stack stays empty, so nothing can be
    // appended to a loaded message until it is initialized again.
    FReadStack.push_back({&FElements, 0});
}

// Searches the elements by name instead of reading them in order, so extra elements are ignored
// and the read position does not move. If "Class" is missing or empty, the error carries the class
// name "Exception".
void TROBinMessage::RaiseIfException() const
{
    if (FKind != TROMessageKind::Exception)
        return;
    QString className;
    QString text;
    for (const TElement& element : FElements)
    {
        if (element.Type != TROElementType::AnsiString)
            continue;
        if (element.Name == QLatin1String("Class"))
            className = element.Text;
        else if (element.Name == QLatin1String("Message"))
            text = element.Text;
    }
    throw EROException(text, className.isEmpty() ? QStringLiteral("Exception") : className);
}

// Looks only at the list on top of the read stack: inside ReadComplex that is the record's,
// otherwise the message's own. Without a loaded message there is nothing to check and it returns
// quietly.
void TROBinMessage::CheckAllRead() const
{
    if (FReadStack.empty())
        return;
    const TReadFrame& frame = FReadStack.back();
    if (frame.Next < frame.Elements->size())
        throw EROException(QStringLiteral("The element %1 was not expected")
                               .arg((*frame.Elements)[frame.Next].Name));
}

// Appends to the list that is open at the moment. The reference is good only until the next
// element is added to the same list, which may move its elements in memory.
TROBinMessage::TElement& TROBinMessage::AddElement(const QString& aName, TROElementType aType)
{
    if (FWriteStack.empty())
        throw EROException(QStringLiteral("No message is being written"));
    TElement& element = FWriteStack.back()->emplace_back();
    element.Name = aName;
    element.Type = aType;
    return element;
}

// The position advances only after the name and type have matched, so a refused read leaves the
// element in place and it can still be read correctly.
const TROBinMessage::TElement& TROBinMessage::NextElement(const QString& aName,
                                                          TROElementType aType)
{
    if (FReadStack.empty())
        throw EROException(QStringLiteral("No message has been read"));
    TReadFrame& frame = FReadStack.back();
    if (frame.Next >= frame.Elements->size())
        throw EROException(QStringLiteral("The element %1 is missing").arg(aName));
    const TElement& element = (*frame.Elements)[frame.Next];
    if (element.Name != aName)
        throw EROException(
            QStringLiteral("The element %1 was expected, not %2").arg(aName, element.Name));
    if (element.Type != aType)
        throw EROException(QStringLiteral("The element %1 has the wrong type").arg(aName));
    ++frame.Next;
    return element;
}

void TROBinMessage::WriteAnsiString(const QString& aName, const QString& aValue)
{
    AddElement(aName, TROElementType::AnsiString).Text = aValue;
}

void TROBinMessage::WriteInteger(const QString& aName, qint32 aValue)
{
    AddElement(aName, TROElementType::Integer).Integer = aValue;
}

void TROBinMessage::WriteBoolean(const QString& aName, bool aValue)
{
    AddElement(aName, TROElementType::Boolean).Boolean = aValue;
}

void TROBinMessage::WriteDateTime(const QString& aName, const QDateTime& aValue)
{
    AddElement(aName, TROElementType::DateTime).DateTime = DateTimeToRODateTime(aValue);
}

void TROBinMessage::WriteComplex(const QString& aName, const TROComplexType* aValue)
{
    TElement& element = AddElement(aName, TROElementType::Complex);
    // A null record still leaves its element behind with Present false, so the reader finds the
    // name and gets a null pointer.
    if (!aValue)
        return;
    element.Present = true;
    element.ClassName = aValue->ClassName();
    // The record's elements go into this element until it is done.
    FWriteStack.push_back(&element.Elements);
    // The record's writes go into element.Elements and not into the list that holds element, so
    // the pointer on the stack stays valid meanwhile.
    try
    {
        aValue->WriteComplex(*this);
    }
    catch (...)
    {
        // Without this, later writes would end up inside the half-written record, which itself
        // stays in the message.
        FWriteStack.pop_back();
        throw;
    }
    FWriteStack.pop_back();
}

QString TROBinMessage::ReadAnsiString(const QString& aName)
{
    return NextElement(aName, TROElementType::AnsiString).Text;
}

qint32 TROBinMessage::ReadInteger(const QString& aName)
{
    return NextElement(aName, TROElementType::Integer).Integer;
}

bool TROBinMessage::ReadBoolean(const QString& aName)
{
    return NextElement(aName, TROElementType::Boolean).Boolean;
}

QDateTime TROBinMessage::ReadDateTime(const QString& aName)
{
    const QDateTime value =
        RODateTimeToDateTime(NextElement(aName, TROElementType::DateTime).DateTime);
    // The element has been consumed by now, unlike after a failure in NextElement, so reading on
    // continues with the one behind it.
    if (!value.isValid())
        throw EROException(QStringLiteral("The element %1 holds no date").arg(aName));
    return value;
}

// Returns null for a record that was written as missing; a class name other than aClassName raises
// an error. The caller owns the record.
std::unique_ptr<TROComplexType> TROBinMessage::ReadComplex(const QString& aName,
                                                           const QString& aClassName)
{
    const TElement& element = NextElement(aName, TROElementType::Complex);
    if (!element.Present)
        return nullptr;
    if (element.ClassName != aClassName)
        throw EROException(QStringLiteral("The element %1 holds a %2, not a %3")
                               .arg(aName, element.ClassName, aClassName));
    std::unique_ptr<TROComplexType> record = CreateROClass(element.ClassName);
    if (!record)
        throw EROException(QStringLiteral("The class %1 is unknown").arg(element.ClassName));
    // The outer list's position already stands behind this element, so reading goes on there once
    // this frame is removed.
    FReadStack.push_back({&element.Elements, 0});
    try
    {
        record->ReadComplex(*this);
        // Must run while the record's frame is still on top. A record that takes fewer elements
        // than were stored fails here instead of losing them silently.
        CheckAllRead();
    }
    catch (...)
    {
        // Brings the outer list back on top, so the stack matches the level the caller was
        // reading; the unfinished record is freed by its unique_ptr.
        FReadStack.pop_back();
        throw;
    }
    FReadStack.pop_back();
    return record;
}
