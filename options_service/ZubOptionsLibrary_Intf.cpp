/*
 * Carries the two options services over binary messages on the calling side, and makes their
 * records and proxies known to the message layer. Each proxy operation puts a TCall on the stack,
 * writes its parameters into the call's message, dispatches it and, except in SetAllData, reads
 * "Result" from that same message. Parameters therefore have to be written before Dispatch and
 * results read after it. The record operations share one private Get and one private Set helper. A
 * static object ties the registrations to the loading and unloading of the program or library.
 */
#include "ZubOptionsLibrary_Intf.h"

#include "TROBinMessage.h"
#include "TRORemoteService.h"

using namespace ZubOptionsLibrary;

// The IIDs have to stand above Registrations: statics of one source file are initialised in the
// order of their definition, and the constructor of Registrations reads both.
const QUuid IGetAndSetData::IID{"{15C7A719-9841-43FB-A549-060337B1195E}"};
const QUuid IZubOptionsService::IID{"{976E5D1D-0021-48B6-A3DE-6244793F80DC}"};

namespace
{
// Returns the base class pointer so that one function type fits the four record classes.
template <class TRecord> std::unique_ptr<TROComplexType> CreateRecord()
{
    return std::make_unique<TRecord>();
}

// The shared pointer is made for the concrete proxy and then converted to TROProxy, so its deleter
// still destroys the concrete class.
template <class TProxy>
std::shared_ptr<TROProxy> CreateProxy(TROBinMessage& aMessage, TROTransportChannel& aChannel)
{
    return std::make_shared<TProxy>(aMessage, aChannel);
}

// Registers the records (a reading side creates them from the class name in a
// message) and the proxies (a remote-service component hands them out by
// interface) while the program or library is loaded.
struct TRegistrations
{
    TRegistrations()
    {
        RegisterROClass(TCommon::StaticClassName(), &CreateRecord<TCommon>);
        RegisterROClass(TCDR::StaticClassName(), &CreateRecord<TCDR>);
        RegisterROClass(TManager::StaticClassName(), &CreateRecord<TManager>);
        RegisterROClass(TAsterisk::StaticClassName(), &CreateRecord<TAsterisk>);
        RegisterProxyClass(IZubOptionsService::IID, &CreateProxy<TZubOptionsService_Proxy>);
        RegisterProxyClass(IGetAndSetData::IID, &CreateProxy<TGetAndSetData_Proxy>);
    }
    // Takes the registrations back in reverse order. Without this, unloading the library would
    // leave the registries with pointers to functions that are no longer in memory.
    ~TRegistrations()
    {
        UnregisterProxyClass(IGetAndSetData::IID);
        UnregisterProxyClass(IZubOptionsService::IID);
        UnregisterROClass(TAsterisk::StaticClassName());
        UnregisterROClass(TManager::StaticClassName());
        UnregisterROClass(TCDR::StaticClassName());
        UnregisterROClass(TCommon::StaticClassName());
    }
};
const TRegistrations Registrations;
} // namespace

// TGetAndSetData_Proxy -------------------------------------------------------

QString TGetAndSetData_Proxy::GetInterfaceName() const
{
    // The invoker puts the same constant into its responses, so both sides have to keep using this
    // one name.
    return GetAndSetDataServiceName;
}

QDateTime TGetAndSetData_Proxy::GetServerTime()
{
    // The operation name has to match the one published in the invoker's constructor.
    TCall call(*this, LibraryName, QStringLiteral("GetServerTime"));
    call.Dispatch();
    return call.Message().ReadDateTime(QStringLiteral("Result"));
}

// Serves the four Get operations: GetRecord<TCDR>("GetCDR") sends a request without parameters and
// reads the answer as a TCDR.
template <class TRecord>
std::unique_ptr<TRecord> TGetAndSetData_Proxy::GetRecord(const QString& aOperation)
{
    TCall call(*this, LibraryName, aOperation);
    call.Dispatch();
    return call.Message().ReadRecord<TRecord>(QStringLiteral("Result"));
}

// Takes the record by its base class, so no template is needed. A null aRecord still makes a full
// call: the service side reads it as a missing record and the answer is false.
bool TGetAndSetData_Proxy::SetRecord(const QString& aOperation, const QString& aParameter,
                                     const TROComplexType* aRecord)
{
    TCall call(*this, LibraryName, aOperation);
    call.Message().WriteComplex(aParameter, aRecord);
    call.Dispatch();
    return call.Message().ReadBoolean(QStringLiteral("Result"));
}

std::unique_ptr<TAsterisk> TGetAndSetData_Proxy::GetAsterisk()
{
    return GetRecord<TAsterisk>(QStringLiteral("GetAsterisk"));
}

bool TGetAndSetData_Proxy::SetAsterisk(const TAsterisk* aAsterisk)
{
    return SetRecord(QStringLiteral("SetAsterisk"), QStringLiteral("asterisk"), aAsterisk);
}

std::unique_ptr<TCDR> TGetAndSetData_Proxy::GetCDR()
{
    return GetRecord<TCDR>(QStringLiteral("GetCDR"));
}

bool TGetAndSetData_Proxy::SetCDR(const TCDR* aCDR)
{
    return SetRecord(QStringLiteral("SetCDR"), QStringLiteral("cdr"), aCDR);
}

std::unique_ptr<TCommon> TGetAndSetData_Proxy::GetCommon()
{
    return GetRecord<TCommon>(QStringLiteral("GetCommon"));
}

bool TGetAndSetData_Proxy::SetCommon(const TCommon* aCommon)
{
    return SetRecord(QStringLiteral("SetCommon"), QStringLiteral("common"), aCommon);
}

std::unique_ptr<TManager> TGetAndSetData_Proxy::GetManager()
{
    return GetRecord<TManager>(QStringLiteral("GetManager"));
}

bool TGetAndSetData_Proxy::SetManager(const TManager* aManager)
{
    return SetRecord(QStringLiteral("SetManager"), QStringLiteral("manager"), aManager);
}

void TGetAndSetData_Proxy::SetAllData(const TAsterisk* aAsterisk, const TCDR* aCDR,
                                      const TCommon* aCommon, const TManager* aManager)
{
    // Invoke_SetAllData reads the four records in this same order and under these names, so the
    // two lists have to change together.
    TCall call(*this, LibraryName, QStringLiteral("SetAllData"));
    call.Message().WriteComplex(QStringLiteral("asterisk"), aAsterisk);
    call.Message().WriteComplex(QStringLiteral("cdr"), aCDR);
    call.Message().WriteComplex(QStringLiteral("common"), aCommon);
    call.Message().WriteComplex(QStringLiteral("manager"), aManager);
    // The response carries nothing to read.
    call.Dispatch();
}

// TZubOptionsService_Proxy ---------------------------------------------------

QString TZubOptionsService_Proxy::GetInterfaceName() const
{
    return ZubOptionsServiceName;
}

qint32 TZubOptionsService_Proxy::Sum(qint32 A, qint32 B)
{
    TCall call(*this, LibraryName, QStringLiteral("Sum"));
    // The names and the order match the reads in Invoke_Sum; Sum(2, 3) sends A = 2 and B = 3 and
    // reads back 5.
    call.Message().WriteInteger(QStringLiteral("A"), A);
    call.Message().WriteInteger(QStringLiteral("B"), B);
    call.Dispatch();
    return call.Message().ReadInteger(QStringLiteral("Result"));
}

QDateTime TZubOptionsService_Proxy::GetServerTime()
{
    TCall call(*this, LibraryName, QStringLiteral("GetServerTime"));
    call.Dispatch();
    return call.Message().ReadDateTime(QStringLiteral("Result"));
}
