#pragma once

#include "TROSerializer.h"

#include <QByteArray>
#include <QString>
#include <vector>

enum class TROMessageKind : quint8
{
    Request = 1,
    Response = 2,
    // The service failed: the elements "Class" and "Message" tell how.
    Exception = 3,
};

// Response options: a response marked NoResponse carries nothing its reader
// needs to look at.
enum TROResponseOption : quint8
{
    roNone = 0,
    roNoResponse = 1,
};

enum class TROElementType : quint8
{
    AnsiString = 1,
    Integer = 2,
    Boolean = 3,
    DateTime = 4,
    Complex = 5,
};

// The compact binary message of the options channel. One object serves a
// whole call: the request is written into it, the channel replaces it with the
// response, the reader takes the elements back out.
//
// Layout (integers little-endian, strings a 32-bit byte count and UTF-8):
//   "QORM", version byte 1, kind byte, options byte,
//   library name, interface name, message name,
//   32-bit element count, elements.
// Element: name, type byte, value. AnsiString: string; Integer: 32 bits;
// Boolean: one byte 0 or 1; DateTime: 64-bit IEEE double (see uRODateTime);
// Complex: one byte 0 (missing) or 1, then the class name, a 32-bit element
// count and the elements.
//
// A record does not demand strict order here, so its elements stand in
// alphabetical order of their names.
class TROBinMessage : public TROSerializer
{
public:
    TROBinMessage();
    ~TROBinMessage() override;
    TROBinMessage(const TROBinMessage&) = delete;
    TROBinMessage& operator=(const TROBinMessage&) = delete;

    void InitializeRequestMessage(const QString& aLibraryName, const QString& aInterfaceName,
                                  const QString& aMessageName);
    void InitializeResponseMessage(const QString& aLibraryName, const QString& aInterfaceName,
                                   const QString& aMessageName);
    void InitializeExceptionMessage(const QString& aLibraryName, const QString& aInterfaceName,
                                    const QString& aMessageName, const QString& aClassName,
                                    const QString& aText);
    // Ends the writing of a message.
    void Finalize();
    // Frees the message's data; the object can take the next message.
    void Clear();

    void SetResponseOptions(quint8 aOptions) { FOptions = aOptions; }
    quint8 ResponseOptions() const { return FOptions; }
    TROMessageKind Kind() const { return FKind; }
    const QString& LibraryName() const { return FLibraryName; }
    const QString& InterfaceName() const { return FInterfaceName; }
    const QString& MessageName() const { return FMessageName; }

    QByteArray SaveToBytes() const;
    // Replaces the message with the one in aBytes, to be read from the first
    // element. Raises EROException when aBytes is not exactly one well-formed
    // message; the object is then empty.
    void LoadFromBytes(const QByteArray& aBytes);
    // Raises the service's error when this is an exception message.
    void RaiseIfException() const;
    // Raises EROException when elements are left unread at this level.
    void CheckAllRead() const;

    bool RecordStrictOrder() const override { return false; }
    void ChangeClass(const QString&) override {}

    void WriteAnsiString(const QString& aName, const QString& aValue) override;
    void WriteInteger(const QString& aName, qint32 aValue) override;
    void WriteBoolean(const QString& aName, bool aValue) override;
    void WriteDateTime(const QString& aName, const QDateTime& aValue) override;
    void WriteComplex(const QString& aName, const TROComplexType* aValue) override;

    QString ReadAnsiString(const QString& aName) override;
    qint32 ReadInteger(const QString& aName) override;
    bool ReadBoolean(const QString& aName) override;
    QDateTime ReadDateTime(const QString& aName) override;
    std::unique_ptr<TROComplexType> ReadComplex(const QString& aName,
                                                const QString& aClassName) override;

    struct TElement;

private:
    struct TReadFrame
    {
        const std::vector<TElement>* Elements;
        size_t Next;
    };

    void Initialize(TROMessageKind aKind, const QString& aLibraryName,
                    const QString& aInterfaceName, const QString& aMessageName);
    TElement& AddElement(const QString& aName, TROElementType aType);
    const TElement& NextElement(const QString& aName, TROElementType aType);

    TROMessageKind FKind = TROMessageKind::Request;
    quint8 FOptions = roNone;
    QString FLibraryName;
    QString FInterfaceName;
    QString FMessageName;
    std::vector<TElement> FElements;
    std::vector<std::vector<TElement>*> FWriteStack;
    std::vector<TReadFrame> FReadStack;
};

struct TROBinMessage::TElement
{
    QString Name;
    TROElementType Type = TROElementType::AnsiString;
    QString Text;
    qint32 Integer = 0;
    bool Boolean = false;
    double DateTime = 0;
    // Complex values: missing or not, the class and the elements.
    bool Present = false;
    QString ClassName;
    std::vector<TElement> Elements;
};
