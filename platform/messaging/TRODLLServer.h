#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <memory>

class TROBinMessage;

// The library side of the in-process channel: reads a request, has the class
// factory named by its interface make a service object, lets the factory's
// invoker run the operation and returns the response. Whatever goes wrong
// (malformed request, unknown interface or operation, a failing service)
// becomes an exception message, so the caller's proxy fails with its text.
class TRODLLServer
{
public:
    // The one server of the loaded library.
    static TRODLLServer& Instance();

    // The library served; requests naming another are refused.
    void SetLibraryName(const QString& aLibraryName);
    // The message object that reads requests and writes responses.
    void SetMessage(std::unique_ptr<TROBinMessage> aMessage);
    void ReleaseMessage();

    // Never raises for anything the request holds.
    QByteArray ProcessMessage(const QByteArray& aRequest);
    // "DLLProcessMessage": a new response block for a request block; null only
    // when not even an error response can be allocated. Never raises.
    void* ProcessMessageBlock(const void* aRequestBlock) noexcept;

private:
    TRODLLServer();
    ~TRODLLServer();
    QByteArray ErrorResponse(const QString& aInterfaceName, const QString& aMessageName,
                             const QString& aClassName, const QString& aText);

    QMutex FLock;
    QString FLibraryName;
    std::unique_ptr<TROBinMessage> FMessage;
};
