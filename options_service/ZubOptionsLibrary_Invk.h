#pragma once

#include "TROInvoker.h"

// The invokers of the two services: one method "Invoke_<operation>" each,
// which reads the operation's in-parameters from the request, calls the
// service object and writes the response into the same message. Records read
// from a request and the record returned are freed when the method ends,
// whatever happens.

class TGetAndSetData_Invoker : public TROInvoker
{
public:
    TGetAndSetData_Invoker();

    void Invoke_GetServerTime(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                              quint8& aResponseOptions);
    void Invoke_GetAsterisk(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                            quint8& aResponseOptions);
    void Invoke_SetAsterisk(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                            quint8& aResponseOptions);
    void Invoke_GetCDR(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                       quint8& aResponseOptions);
    void Invoke_SetCDR(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                       quint8& aResponseOptions);
    void Invoke_GetCommon(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                          quint8& aResponseOptions);
    void Invoke_SetCommon(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                          quint8& aResponseOptions);
    void Invoke_GetManager(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                           quint8& aResponseOptions);
    void Invoke_SetManager(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                           quint8& aResponseOptions);
    // Answers with an empty response marked roNoResponse.
    void Invoke_SetAllData(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                           quint8& aResponseOptions);
};

class TZubOptionsService_Invoker : public TROInvoker
{
public:
    TZubOptionsService_Invoker();

    void Invoke_Sum(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                    quint8& aResponseOptions);
    void Invoke_GetServerTime(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                              quint8& aResponseOptions);
};
