/*
 * Decodes requests for the two options services, calls the service object and encodes the answers.
 * The constructors publish operation names with the methods that handle them; a method then reads
 * its parameters, checks that the request is used up, calls the service, and only after that
 * starts the response. The order matters because request and response share one message object, so
 * whatever is needed from the request must be read before the response begins. The record
 * operations run through two templates that receive the interface method as a member pointer.
 */
#include "ZubOptionsLibrary_Invk.h"

#include "TROBinMessage.h"
#include "ZubOptionsLibrary_Intf.h"

using namespace ZubOptionsLibrary;

namespace
{
// The proxies read their results under this same name.
const QString kResult = QStringLiteral("Result");

// Names the response after its operation: "GetCDR" is answered as "GetCDRResponse".
void InitializeResponse(TROBinMessage& aMessage, const QString& aInterface,
                        const QString& aOperation)
{
    aMessage.InitializeResponseMessage(LibraryName, aInterface,
                                       aOperation + QLatin1String("Response"));
}

// A Get operation: no parameters, a new record as the result.
template <class TRecord>
void InvokeGet(TRORemoteDataModule& aInstance, TROBinMessage& aMessage, const QString& aOperation,
               std::unique_ptr<TRecord> (IGetAndSetData::*aGet)())
{
    // A Get operation takes no parameters, so data left in the request means that it is malformed.
    // The check comes before the service is called.
    aMessage.CheckAllRead();
    // The service runs before the response is started, so an exception from it leaves no
    // half-written response behind. The member pointer is called through the interface, which
    // reaches the implementing class by virtual dispatch.
    const std::unique_ptr<TRecord> result =
        (TROInvoker::GetInterface<IGetAndSetData>(aInstance).*aGet)();
    InitializeResponse(aMessage, GetAndSetDataServiceName, aOperation);
    // The message only borrows the record; result keeps it alive until the response is finished.
    aMessage.WriteComplex(kResult, result.get());
    aMessage.Finalize();
}

// A Set operation: one record (perhaps missing) in, a Boolean out.
template <class TRecord>
void InvokeSet(TRORemoteDataModule& aInstance, TROBinMessage& aMessage, const QString& aOperation,
               const QString& aParameter, bool (IGetAndSetData::*aSet)(const TRecord*))
{
    // The record belongs to this method and the service merely borrows it. A missing record
    // arrives as null and is passed on as null.
    const std::unique_ptr<TRecord> record = aMessage.ReadRecord<TRecord>(aParameter);
    // Checked before the call, so that a request with surplus data changes no stored option.
    aMessage.CheckAllRead();
    // A false answer is an ordinary result, not a failure: it travels back in a normal response.
    // Failures leave this method as exceptions.
    const bool result = (TROInvoker::GetInterface<IGetAndSetData>(aInstance).*aSet)(record.get());
    InitializeResponse(aMessage, GetAndSetDataServiceName, aOperation);
    aMessage.WriteBoolean(kResult, result);
    aMessage.Finalize();
}

// The interface name is a parameter because both services have an operation GetServerTime and each
// answers under its own name.
void AnswerDateTime(TROBinMessage& aMessage, const QString& aInterface, const QString& aOperation,
                    const QDateTime& aResult)
{
    InitializeResponse(aMessage, aInterface, aOperation);
    aMessage.WriteDateTime(kResult, aResult);
    aMessage.Finalize();
}
} // namespace

// TGetAndSetData_Invoker -----------------------------------------------------

TGetAndSetData_Invoker::TGetAndSetData_Invoker()
{
    // The published text is what a request has to carry to reach the method. A new operation needs
    // an entry here, an Invoke_ method and a proxy method that uses the same name.
    Publish<TGetAndSetData_Invoker>("GetServerTime", &TGetAndSetData_Invoker::Invoke_GetServerTime);
    Publish<TGetAndSetData_Invoker>("GetAsterisk", &TGetAndSetData_Invoker::Invoke_GetAsterisk);
    Publish<TGetAndSetData_Invoker>("SetAsterisk", &TGetAndSetData_Invoker::Invoke_SetAsterisk);
    Publish<TGetAndSetData_Invoker>("GetCDR", &TGetAndSetData_Invoker::Invoke_GetCDR);
    Publish<TGetAndSetData_Invoker>("SetCDR", &TGetAndSetData_Invoker::Invoke_SetCDR);
    Publish<TGetAndSetData_Invoker>("GetCommon", &TGetAndSetData_Invoker::Invoke_GetCommon);
    Publish<TGetAndSetData_Invoker>("SetCommon", &TGetAndSetData_Invoker::Invoke_SetCommon);
    Publish<TGetAndSetData_Invoker>("GetManager", &TGetAndSetData_Invoker::Invoke_GetManager);
    Publish<TGetAndSetData_Invoker>("SetManager", &TGetAndSetData_Invoker::Invoke_SetManager);
    Publish<TGetAndSetData_Invoker>("SetAllData", &TGetAndSetData_Invoker::Invoke_SetAllData);
}

// The response options stay unnamed because this operation leaves them as the caller set them; the
// Get and Set operations below do the same.
void TGetAndSetData_Invoker::Invoke_GetServerTime(TRORemoteDataModule& aInstance,
                                                  TROBinMessage& aMessage, quint8&)
{
    aMessage.CheckAllRead();
    const QDateTime result = GetInterface<IGetAndSetData>(aInstance).GetServerTime();
    AnswerDateTime(aMessage, GetAndSetDataServiceName, QStringLiteral("GetServerTime"), result);
}

void TGetAndSetData_Invoker::Invoke_GetAsterisk(TRORemoteDataModule& aInstance,
                                                TROBinMessage& aMessage, quint8&)
{
    // The record type is deduced from the return type of the member pointer, here TAsterisk, so
    // the operation name and the pointer have to be changed together.
    InvokeGet(aInstance, aMessage, QStringLiteral("GetAsterisk"), &IGetAndSetData::GetAsterisk);
}

void TGetAndSetData_Invoker::Invoke_SetAsterisk(TRORemoteDataModule& aInstance,
                                                TROBinMessage& aMessage, quint8&)
{
    // The second text is the parameter name under which TGetAndSetData_Proxy::SetAsterisk writes
    // the record. The record type comes from the parameter type of the member pointer.
    InvokeSet(aInstance, aMessage, QStringLiteral("SetAsterisk"), QStringLiteral("asterisk"),
              &IGetAndSetData::SetAsterisk);
}

void TGetAndSetData_Invoker::Invoke_GetCDR(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                                           quint8&)
{
    InvokeGet(aInstance, aMessage, QStringLiteral("GetCDR"), &IGetAndSetData::GetCDR);
}

void TGetAndSetData_Invoker::Invoke_SetCDR(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                                           quint8&)
{
    InvokeSet(aInstance, aMessage, QStringLiteral("SetCDR"), QStringLiteral("cdr"),
              &IGetAndSetData::SetCDR);
}

void TGetAndSetData_Invoker::Invoke_GetCommon(TRORemoteDataModule& aInstance,
                                              TROBinMessage& aMessage, quint8&)
{
    InvokeGet(aInstance, aMessage, QStringLiteral("GetCommon"), &IGetAndSetData::GetCommon);
}

void TGetAndSetData_Invoker::Invoke_SetCommon(TRORemoteDataModule& aInstance,
                                              TROBinMessage& aMessage, quint8&)
{
    InvokeSet(aInstance, aMessage, QStringLiteral("SetCommon"), QStringLiteral("common"),
              &IGetAndSetData::SetCommon);
}

void TGetAndSetData_Invoker::Invoke_GetManager(TRORemoteDataModule& aInstance,
                                               TROBinMessage& aMessage, quint8&)
{
    InvokeGet(aInstance, aMessage, QStringLiteral("GetManager"), &IGetAndSetData::GetManager);
}

void TGetAndSetData_Invoker::Invoke_SetManager(TRORemoteDataModule& aInstance,
                                               TROBinMessage& aMessage, quint8&)
{
    InvokeSet(aInstance, aMessage, QStringLiteral("SetManager"), QStringLiteral("manager"),
              &IGetAndSetData::SetManager);
}

void TGetAndSetData_Invoker::Invoke_SetAllData(TRORemoteDataModule& aInstance,
                                               TROBinMessage& aMessage, quint8& aResponseOptions)
{
    // The four records are read completely before the service is called, so a fault in the last
    // one, "manager", prevents the storing of the first three as well.
    const std::unique_ptr<TAsterisk> asterisk =
        aMessage.ReadRecord<TAsterisk>(QStringLiteral("asterisk"));
    const std::unique_ptr<TCDR> cdr = aMessage.ReadRecord<TCDR>(QStringLiteral("cdr"));
    const std::unique_ptr<TCommon> common = aMessage.ReadRecord<TCommon>(QStringLiteral("common"));
    const std::unique_ptr<TManager> manager =
        aMessage.ReadRecord<TManager>(QStringLiteral("manager"));
    aMessage.CheckAllRead();
    // Each of the four pointers may be null for a record missing from the request; the service
    // decides what that means.
    GetInterface<IGetAndSetData>(aInstance).SetAllData(asterisk.get(), cdr.get(), common.get(),
                                                       manager.get());
    // The response has a header but no elements, which fits the proxy: it reads nothing after
    // Dispatch.
    InitializeResponse(aMessage, GetAndSetDataServiceName, QStringLiteral("SetAllData"));
    aMessage.Finalize();
    // Set as the last step, so if reading, storing or answering throws, the caller's options are
    // unchanged.
    aResponseOptions = roNoResponse;
}

// TZubOptionsService_Invoker -------------------------------------------------

TZubOptionsService_Invoker::TZubOptionsService_Invoker()
{
    Publish<TZubOptionsService_Invoker>("Sum", &TZubOptionsService_Invoker::Invoke_Sum);
    Publish<TZubOptionsService_Invoker>("GetServerTime",
                                        &TZubOptionsService_Invoker::Invoke_GetServerTime);
}

void TZubOptionsService_Invoker::Invoke_Sum(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                                            quint8&)
{
    // Read in the order in which the proxy writes them, A before B.
    const qint32 a = aMessage.ReadInteger(QStringLiteral("A"));
    const qint32 b = aMessage.ReadInteger(QStringLiteral("B"));
    aMessage.CheckAllRead();
    const qint32 result = GetInterface<IZubOptionsService>(aInstance).Sum(a, b);
    InitializeResponse(aMessage, ZubOptionsServiceName, QStringLiteral("Sum"));
    aMessage.WriteInteger(kResult, result);
    aMessage.Finalize();
}

void TZubOptionsService_Invoker::Invoke_GetServerTime(TRORemoteDataModule& aInstance,
                                                      TROBinMessage& aMessage, quint8&)
{
    aMessage.CheckAllRead();
    const QDateTime result = GetInterface<IZubOptionsService>(aInstance).GetServerTime();
    // Passing the name of this service is what sets the answer apart from that of the other
    // GetServerTime.
    AnswerDateTime(aMessage, ZubOptionsServiceName, QStringLiteral("GetServerTime"), result);
}
