#pragma once

// Base of the service objects on the library side: one is made for each
// request and ends with it. A service object implements its service's
// interface; the invoker finds that interface on it.
class TRORemoteDataModule
{
public:
    virtual ~TRORemoteDataModule() = default;
};
