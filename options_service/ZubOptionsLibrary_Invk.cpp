#include "ZubOptionsLibrary_Invk.h"

#include "TROBinMessage.h"
#include "ZubOptionsLibrary_Intf.h"

using namespace ZubOptionsLibrary;

namespace
{
const QString kResult = QStringLiteral("Result");

void InitializeResponse(TROBinMessage& aMessage, const QString& aInterface,
                        const QString& aOperation)
{
    aMessage.InitializeResponseMessage(LibraryName, aInterface,
                                       aOperation + QLatin1String("Response"));
}

template <class TRecord>
void AnswerRecord(TROBinMessage& aMessage, const QString& aOperation,
                  const std::unique_ptr<TRecord>& aResult)
{
    InitializeResponse(aMessage, GetAndSetDataServiceName, aOperation);
    aMessage.WriteComplex(kResult, aResult.get());
    aMessage.Finalize();
}

void AnswerBoolean(TROBinMessage& aMessage, const QString& aOperation, bool aResult)
{
    InitializeResponse(aMessage, GetAndSetDataServiceName, aOperation);
    aMessage.WriteBoolean(kResult, aResult);
    aMessage.Finalize();
}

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
    aMessage.CheckAllRead();
    const std::unique_ptr<TAsterisk> result = GetInterface<IGetAndSetData>(aInstance).GetAsterisk();
    AnswerRecord(aMessage, QStringLiteral("GetAsterisk"), result);
}

void TGetAndSetData_Invoker::Invoke_SetAsterisk(TRORemoteDataModule& aInstance,
                                                TROBinMessage& aMessage, quint8&)
{
    const std::unique_ptr<TAsterisk> asterisk =
        aMessage.ReadRecord<TAsterisk>(QStringLiteral("asterisk"));
    aMessage.CheckAllRead();
    const bool result = GetInterface<IGetAndSetData>(aInstance).SetAsterisk(asterisk.get());
    AnswerBoolean(aMessage, QStringLiteral("SetAsterisk"), result);
}

void TGetAndSetData_Invoker::Invoke_GetCDR(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                                           quint8&)
{
    aMessage.CheckAllRead();
    const std::unique_ptr<TCDR> result = GetInterface<IGetAndSetData>(aInstance).GetCDR();
    AnswerRecord(aMessage, QStringLiteral("GetCDR"), result);
}

void TGetAndSetData_Invoker::Invoke_SetCDR(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                                           quint8&)
{
    const std::unique_ptr<TCDR> cdr = aMessage.ReadRecord<TCDR>(QStringLiteral("cdr"));
    aMessage.CheckAllRead();
    const bool result = GetInterface<IGetAndSetData>(aInstance).SetCDR(cdr.get());
    AnswerBoolean(aMessage, QStringLiteral("SetCDR"), result);
}

void TGetAndSetData_Invoker::Invoke_GetCommon(TRORemoteDataModule& aInstance,
                                              TROBinMessage& aMessage, quint8&)
{
    aMessage.CheckAllRead();
    const std::unique_ptr<TCommon> result = GetInterface<IGetAndSetData>(aInstance).GetCommon();
    AnswerRecord(aMessage, QStringLiteral("GetCommon"), result);
}

void TGetAndSetData_Invoker::Invoke_SetCommon(TRORemoteDataModule& aInstance,
                                              TROBinMessage& aMessage, quint8&)
{
    const std::unique_ptr<TCommon> common = aMessage.ReadRecord<TCommon>(QStringLiteral("common"));
    aMessage.CheckAllRead();
    const bool result = GetInterface<IGetAndSetData>(aInstance).SetCommon(common.get());
    AnswerBoolean(aMessage, QStringLiteral("SetCommon"), result);
}

void TGetAndSetData_Invoker::Invoke_GetManager(TRORemoteDataModule& aInstance,
                                               TROBinMessage& aMessage, quint8&)
{
    aMessage.CheckAllRead();
    const std::unique_ptr<TManager> result = GetInterface<IGetAndSetData>(aInstance).GetManager();
    AnswerRecord(aMessage, QStringLiteral("GetManager"), result);
}

void TGetAndSetData_Invoker::Invoke_SetManager(TRORemoteDataModule& aInstance,
                                               TROBinMessage& aMessage, quint8&)
{
    const std::unique_ptr<TManager> manager =
        aMessage.ReadRecord<TManager>(QStringLiteral("manager"));
    aMessage.CheckAllRead();
    const bool result = GetInterface<IGetAndSetData>(aInstance).SetManager(manager.get());
    AnswerBoolean(aMessage, QStringLiteral("SetManager"), result);
}

void TGetAndSetData_Invoker::Invoke_SetAllData(TRORemoteDataModule& aInstance,
                                               TROBinMessage& aMessage, quint8& aResponseOptions)
{
    const std::unique_ptr<TAsterisk> asterisk =
        aMessage.ReadRecord<TAsterisk>(QStringLiteral("asterisk"));
    const std::unique_ptr<TCDR> cdr = aMessage.ReadRecord<TCDR>(QStringLiteral("cdr"));
    const std::unique_ptr<TCommon> common = aMessage.ReadRecord<TCommon>(QStringLiteral("common"));
    const std::unique_ptr<TManager> manager =
        aMessage.ReadRecord<TManager>(QStringLiteral("manager"));
    aMessage.CheckAllRead();
    GetInterface<IGetAndSetData>(aInstance).SetAllData(asterisk.get(), cdr.get(), common.get(),
                                                       manager.get());
    InitializeResponse(aMessage, GetAndSetDataServiceName, QStringLiteral("SetAllData"));
    aMessage.Finalize();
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
    AnswerDateTime(aMessage, ZubOptionsServiceName, QStringLiteral("GetServerTime"), result);
}
