#pragma once

#include <QString>

class TROBinMessage;
class TROTransportChannel;

// Base of the client proxies: calls an interface of a service as if it were a
// local object, through the message and channel it was made with (both must
// outlive the proxy).
class TROProxy
{
public:
    TROProxy(TROBinMessage& aMessage, TROTransportChannel& aChannel);
    virtual ~TROProxy();
    TROProxy(const TROProxy&) = delete;
    TROProxy& operator=(const TROProxy&) = delete;

    TROBinMessage& Message() const { return FMessage; }
    TROTransportChannel& Channel() const { return FChannel; }

protected:
    // The interface name written into every request.
    virtual QString GetInterfaceName() const = 0;

    // One call: the constructor starts the request, Dispatch sends it and
    // checks that the response belongs to it; the destructor frees the
    // message's data whatever happened, so a failure goes on to the caller
    // with nothing left behind.
    class TCall
    {
    public:
        TCall(const TROProxy& aProxy, const QString& aLibraryName, const QString& aOperation);
        ~TCall();
        TCall(const TCall&) = delete;
        TCall& operator=(const TCall&) = delete;

        TROBinMessage& Message() const { return FProxy.FMessage; }
        // Raises EROException with the service's error text when the service
        // failed, or when the response is not the answer to this request.
        void Dispatch();

    private:
        const TROProxy& FProxy;
        QString FLibraryName;
        QString FInterfaceName;
        QString FOperation;
    };

private:
    TROBinMessage& FMessage;
    TROTransportChannel& FChannel;
};
