#pragma once

class TROBinMessage;

// Carries one request to the service and puts its response in its place,
// synchronously on the calling thread.
class TROTransportChannel
{
public:
    virtual ~TROTransportChannel() = default;
    // aMessage holds a finished request; afterwards it holds the response, read
    // from its first element. Raises EROException when no response comes back.
    virtual void Dispatch(TROBinMessage& aMessage) = 0;
};
