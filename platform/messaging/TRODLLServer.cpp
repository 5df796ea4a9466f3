/*
 * Answers request bytes with response bytes and turns failures into exception messages.
 * ProcessMessageBlock unwraps the block and calls ProcessMessage, which loads the request into
 * FMessage, finds the factory by interface name and lets its invoker run the operation and write
 * the response into that same message. SetMessage must come before the first request, or the
 * answer is an error. ProcessMessage holds FLock for the whole request, so requests run one after
 * another and the setters wait for the current one.
 */
#include "TRODLLServer.h"

#include "EROException.h"
#include "TROBinMessage.h"
#include "TROClassFactory.h"
#include "uMessageBlock.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace
{
// The error's own class name travels with its text, as a caller may tell
// registry errors from others.
QString ClassNameOf(const std::exception& aError)
{
    const char* mangled = typeid(aError).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence free and not delete; free also accepts
    // the null of a failed call, for which the mangled name serves instead.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}
} // namespace

TRODLLServer& TRODLLServer::Instance()
{
    static TRODLLServer server;
    return server;
}

TRODLLServer::TRODLLServer() = default;

TRODLLServer::~TRODLLServer() = default;

void TRODLLServer::SetLibraryName(const QString& aLibraryName)
{
    QMutexLocker lock(&FLock);
    FLibraryName = aLibraryName;
}

void TRODLLServer::SetMessage(std::unique_ptr<TROBinMessage> aMessage)
{
    QMutexLocker lock(&FLock);
    FMessage = std::move(aMessage);
}

void TRODLLServer::ReleaseMessage()
{
    QMutexLocker lock(&FLock);
    FMessage.reset();
}

QByteArray TRODLLServer::ErrorResponse(const QString& aInterfaceName, const QString& aMessageName,
                                       const QString& aClassName, const QString& aText)
{
    // A message of its own lets an error be answered even when FMessage is absent or was left half
    // read.
    TROBinMessage error;
    error.InitializeExceptionMessage(FLibraryName, aInterfaceName, aMessageName, aClassName, aText);
    return error.SaveToBytes();
}

QByteArray TRODLLServer::ProcessMessage(const QByteArray& aRequest)
{
    // Each program calls from its GUI thread only; the lock keeps a stray
    // second thread from sharing the message object.
    QMutexLocker lock(&FLock);
    if (!FMessage)
        return ErrorResponse(QString(), QString(), QStringLiteral("EROException"),
                             QStringLiteral("The library has no message dispatcher"));
    TROBinMessage& message = *FMessage;
    QString interfaceName;
    QString messageName;
    try
    {
        message.LoadFromBytes(aRequest);
        // Both names are saved now because the invoker overwrites the message. An error in "Login"
        // goes out under "LoginResponse"; if loading itself fails, both stay empty.
        interfaceName = message.InterfaceName();
        messageName = message.MessageName() + QLatin1String("Response");
        if (message.Kind() != TROMessageKind::Request)
            throw EROException(QStringLiteral("The message is not a request"));
        // While no library name is set, requests for any library pass.
        if (!FLibraryName.isEmpty() && message.LibraryName() != FLibraryName)
            throw EROException(
                QStringLiteral("The library %1 is not served here").arg(message.LibraryName()));
        const TROClassFactory* factory = TROClassFactory::Find(message.InterfaceName());
        if (!factory)
            throw EROException(
                QStringLiteral("The interface %1 is unknown").arg(message.InterfaceName()));
        quint8 options = roNone;
        {
            // The service object ends with its request.
            std::unique_ptr<TRORemoteDataModule> instance = factory->CreateInstance();
            // FLock is held during the call and is not recursive, so an operation that calls back
            // into this server on the same thread would wait for itself.
            factory->Invoker().Invoke(*instance, message, options);
        }
        // The options the invoker filled in must be set before SaveToBytes, or the response goes
        // out without them.
        message.SetResponseOptions(options);
        QByteArray response = message.SaveToBytes();
        message.Clear();
        return response;
    }
    catch (const std::exception& error)
    {
        // FMessage also serves the next request, so what this one left in it is dropped before the
        // error is answered.
        message.Clear();
        const auto* remote = dynamic_cast<const EROException*>(&error);
        return ErrorResponse(interfaceName, messageName, ClassNameOf(error),
                             remote ? remote->Message() : QString::fromUtf8(error.what()));
    }
    catch (...)
    {
        message.Clear();
        return ErrorResponse(interfaceName, messageName, QStringLiteral("Exception"),
                             QStringLiteral("An unknown error occurred"));
    }
}

void* TRODLLServer::ProcessMessageBlock(const void* aRequestBlock) noexcept
{
    // An exception that leaves a noexcept function ends the program, so even a failure while
    // building the error response has to be caught here.
    try
    {
        QByteArray request;
        const QByteArray response =
            ReadMessageBlock(aRequestBlock, request)
                ? ProcessMessage(request)
                : ErrorResponse(QString(), QString(), QStringLiteral("EROException"),
                                QStringLiteral("The request block is malformed"));
        return NewMessageBlock(response);
    }
    catch (...)
    {
        // Out of memory while answering: the caller's channel reports it.
        return nullptr;
    }
}
