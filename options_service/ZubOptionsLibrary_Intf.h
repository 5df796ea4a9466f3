#pragma once

// The contract between the options library and its callers: the four option
// records, the two service interfaces and their client proxies. Linked by the
// options library and by both programs.

#include "TROComplexType.h"
#include "TROProxy.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>
#include <type_traits>
#include <vector>

namespace ZubOptionsLibrary
{
// Written into every request and response.
inline const QString LibraryName = QStringLiteral("ZubOptionsLibrary");
inline const QUuid LibraryUID{"{6E43AC27-22AC-4EEB-9C11-B3C03680D647}"};

// Services by name (the class factories of the library) and UID.
inline const QString GetAndSetDataServiceName = QStringLiteral("GetAndSetData");
inline const QUuid GetAndSetDataServiceUID{"{E85C60E1-AB70-4B3C-9F38-605AF08B1200}"};
inline const QString ZubOptionsServiceName = QStringLiteral("ZubOptionsService");
inline const QUuid ZubOptionsServiceUID{"{9C1FCFCF-B6E8-420A-90C7-64E341BA51E0}"};
} // namespace ZubOptionsLibrary

// Strings of the records are 8-bit text of the options (UTF-8 here); they are
// kept as QString so callers need no conversion at the boundary.

// The elements of each record, once, in declaration order: type and name.
// Each element gives the record the field f<Name>, the accessors <Name>() and
// Set<Name>(), and the element <Name> in messages.

#define QOR_TCOMMON_ELEMENTS(X)                                                                    \
    X(QString, AppDir)         /* the application folder */                                        \
    X(QString, DataDir)        /* contacts database, backups, the editor's list files */           \
    X(bool, SaveConfiguration) /* whether the contacts program stores its window layout */         \
    X(QString, Skin)           /* name of the user-interface skin */                               \
    X(QString, DatabaseName)   /* file name of the contacts database inside DataDir */

#define QOR_TCDR_ELEMENTS(X)                                                                       \
    X(QString, HostDir)                                                                            \
    X(QString, HostFile)                                                                           \
    X(QString, LocalCDRFileName)                                                                   \
    X(qint32, LastLine) /* number of the last call-record line already parsed */                   \
    X(QString, HostQueueDir)                                                                       \
    X(QString, HostQueueFile)

#define QOR_TMANAGER_ELEMENTS(X)                                                                   \
    X(QString, Login)                                                                              \
    X(QString, Password)                                                                           \
    X(QString, OutgoingContext)                                                                    \
    X(QString, DefaultPhoneChannel)   /* the user's own phone, taken from the phones list */       \
    X(QString, PhoneChannelsFileName) /* file name of the phones list inside DataDir */            \
    X(qint32, OutgoingTimeout)                                                                     \
    X(QString, OutgoingCallerID)                                                                   \
    X(QString, OutgoingPriority)                                                                   \
    X(QString, PBXPrefix)                                                                          \
    X(QString, LocalPrefix) /* the user's local (city or area) phone code */                       \
    X(QString, InternationalPrefix)                                                                \
    X(QString, CountryCode)      /* the user's country phone code */                               \
    X(QString, CountryShortCode) /* the user's country short code */                               \
    X(qint32, PingInterval)      /* keep-alive interval of the manager connection */               \
    X(QString, TrunksFileName)   /* file name of the trunks list inside DataDir */                 \
    X(QString, HistoryFileName)                                                                    \
    X(bool, ShowSearchBarOnStart)

#define QOR_TASTERISK_ELEMENTS(X)                                                                  \
    X(QString, Login)                                                                              \
    X(QString, Password)                                                                           \
    X(QString, HostIPAddress) /* the host's IPv4 address in dotted decimal form */                 \
    X(QString, HostName)                                                                           \
    X(bool, UseHostName) /* address the host by its name instead of its address */                 \
    X(bool, ConnectOnStart)

// Texts are handed out and taken by reference, numbers and flags by value.
template <class T>
using TRecordArg = std::conditional_t<std::is_same_v<T, QString>, const QString&, T>;

#define QOR_RECORD_ACCESSORS(TType, Name)                                                          \
    TRecordArg<TType> Name() const                                                                 \
    {                                                                                              \
        return f##Name;                                                                            \
    }                                                                                              \
    void Set##Name(TRecordArg<TType> aValue)                                                       \
    {                                                                                              \
        f##Name = aValue;                                                                          \
    }
#define QOR_RECORD_ELEMENT(TType, Name) TElement{#Name, &f##Name},
#define QOR_RECORD_FIELD(TType, Name) TType f##Name{};

// A record class from its element list: the message layer's class name and
// UID, Assign (every element when the source is of the same class), the
// accessors and the elements.
#define QOR_RECORD(TRecord, aUID, ELEMENTS)                                                        \
    class TRecord : public TROComplexType                                                          \
    {                                                                                              \
    public:                                                                                        \
        static inline const QUuid UID{aUID};                                                       \
        static QString StaticClassName() { return QStringLiteral(#TRecord); }                      \
        QString ClassName() const override { return StaticClassName(); }                           \
        void Assign(const TROComplexType& aSource) override                                        \
        {                                                                                          \
            TROComplexType::Assign(aSource);                                                       \
            if (const auto* source = dynamic_cast<const TRecord*>(&aSource))                       \
                *this = *source;                                                                   \
        }                                                                                          \
        ELEMENTS(QOR_RECORD_ACCESSORS)                                                             \
    protected:                                                                                     \
        std::vector<TElement> Elements() override { return {ELEMENTS(QOR_RECORD_ELEMENT)}; }       \
                                                                                                   \
    private:                                                                                       \
        ELEMENTS(QOR_RECORD_FIELD)                                                                 \
    };

// Common options.
QOR_RECORD(TCommon, "{C7199101-28B4-4B17-BCE6-57FB5E6F6B08}", QOR_TCOMMON_ELEMENTS)
// Call-record access on the exchange host.
QOR_RECORD(TCDR, "{BE3EBC21-68D2-46D1-9C89-BB2D4BA81B0E}", QOR_TCDR_ELEMENTS)
// The exchange's manager connection, dial plan, local numbering and lists.
QOR_RECORD(TManager, "{380CFB45-47A4-4A46-B0BB-30E34A02431F}", QOR_TMANAGER_ELEMENTS)
// Access to the exchange host.
QOR_RECORD(TAsterisk, "{A846C4FD-E6DE-418E-A515-0FDFB82FBC3B}", QOR_TASTERISK_ELEMENTS)

// The options interface. A record passed to a Set operation stays the
// caller's; null means the record is missing (the operation then writes
// nothing and answers false). A record returned by a Get operation is new and
// belongs to the caller.
class IGetAndSetData
{
public:
    // Defined beside the proxy registrations, so using the interface links them in.
    static const QUuid IID;
    virtual ~IGetAndSetData() = default;

    virtual QDateTime GetServerTime() = 0;
    virtual std::unique_ptr<TAsterisk> GetAsterisk() = 0;
    virtual bool SetAsterisk(const TAsterisk* aAsterisk) = 0;
    virtual std::unique_ptr<TCDR> GetCDR() = 0;
    virtual bool SetCDR(const TCDR* aCDR) = 0;
    virtual std::unique_ptr<TCommon> GetCommon() = 0;
    virtual bool SetCommon(const TCommon* aCommon) = 0;
    virtual std::unique_ptr<TManager> GetManager() = 0;
    virtual bool SetManager(const TManager* aManager) = 0;
    // The four Set operations in this order, stored together: a failure
    // stores none of them.
    virtual void SetAllData(const TAsterisk* aAsterisk, const TCDR* aCDR, const TCommon* aCommon,
                            const TManager* aManager) = 0;
};

class IZubOptionsService
{
public:
    static const QUuid IID;
    virtual ~IZubOptionsService() = default;

    // A + B in 32-bit two's-complement arithmetic.
    virtual qint32 Sum(qint32 A, qint32 B) = 0;
    virtual QDateTime GetServerTime() = 0;
};

// The client proxies: every operation is one request and one response through
// the proxy's message and channel; a failure of the call (library missing,
// malformed message, service error) raises EROException.
class TGetAndSetData_Proxy : public TROProxy, public IGetAndSetData
{
public:
    using TROProxy::TROProxy;

    QDateTime GetServerTime() override;
    std::unique_ptr<TAsterisk> GetAsterisk() override;
    bool SetAsterisk(const TAsterisk* aAsterisk) override;
    std::unique_ptr<TCDR> GetCDR() override;
    bool SetCDR(const TCDR* aCDR) override;
    std::unique_ptr<TCommon> GetCommon() override;
    bool SetCommon(const TCommon* aCommon) override;
    std::unique_ptr<TManager> GetManager() override;
    bool SetManager(const TManager* aManager) override;
    void SetAllData(const TAsterisk* aAsterisk, const TCDR* aCDR, const TCommon* aCommon,
                    const TManager* aManager) override;

protected:
    QString GetInterfaceName() const override;

private:
    template <class TRecord> std::unique_ptr<TRecord> GetRecord(const QString& aOperation);
    bool SetRecord(const QString& aOperation, const QString& aParameter,
                   const TROComplexType* aRecord);
};

class TZubOptionsService_Proxy : public TROProxy, public IZubOptionsService
{
public:
    using TROProxy::TROProxy;

    qint32 Sum(qint32 A, qint32 B) override;
    QDateTime GetServerTime() override;

protected:
    QString GetInterfaceName() const override;
};
