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

// Common options.
class TCommon : public TROComplexType
{
public:
    static inline const QUuid UID{"{C7199101-28B4-4B17-BCE6-57FB5E6F6B08}"};
    static QString StaticClassName() { return QStringLiteral("TCommon"); }
    QString ClassName() const override { return StaticClassName(); }
    void Assign(const TROComplexType& aSource) override;

    // The application folder.
    const QString& AppDir() const { return fAppDir; }
    void SetAppDir(const QString& aValue) { fAppDir = aValue; }
    // The data folder: contacts database, backups, the editor's list files.
    const QString& DataDir() const { return fDataDir; }
    void SetDataDir(const QString& aValue) { fDataDir = aValue; }
    // Whether the contacts program stores its window layout.
    bool SaveConfiguration() const { return fSaveConfiguration; }
    void SetSaveConfiguration(bool aValue) { fSaveConfiguration = aValue; }
    // Name of the user-interface skin.
    const QString& Skin() const { return fSkin; }
    void SetSkin(const QString& aValue) { fSkin = aValue; }
    // File name of the contacts database inside DataDir.
    const QString& DatabaseName() const { return fDatabaseName; }
    void SetDatabaseName(const QString& aValue) { fDatabaseName = aValue; }

protected:
    std::vector<TElement> Elements() override;

private:
    QString fAppDir;
    QString fDataDir;
    bool fSaveConfiguration = false;
    QString fSkin;
    QString fDatabaseName;
};

// Call-record access on the exchange host.
class TCDR : public TROComplexType
{
public:
    static inline const QUuid UID{"{BE3EBC21-68D2-46D1-9C89-BB2D4BA81B0E}"};
    static QString StaticClassName() { return QStringLiteral("TCDR"); }
    QString ClassName() const override { return StaticClassName(); }
    void Assign(const TROComplexType& aSource) override;

    const QString& HostDir() const { return fHostDir; }
    void SetHostDir(const QString& aValue) { fHostDir = aValue; }
    const QString& HostFile() const { return fHostFile; }
    void SetHostFile(const QString& aValue) { fHostFile = aValue; }
    const QString& LocalCDRFileName() const { return fLocalCDRFileName; }
    void SetLocalCDRFileName(const QString& aValue) { fLocalCDRFileName = aValue; }
    // Number of the last call-record line already parsed.
    qint32 LastLine() const { return fLastLine; }
    void SetLastLine(qint32 aValue) { fLastLine = aValue; }
    const QString& HostQueueDir() const { return fHostQueueDir; }
    void SetHostQueueDir(const QString& aValue) { fHostQueueDir = aValue; }
    const QString& HostQueueFile() const { return fHostQueueFile; }
    void SetHostQueueFile(const QString& aValue) { fHostQueueFile = aValue; }

protected:
    std::vector<TElement> Elements() override;

private:
    QString fHostDir;
    QString fHostFile;
    QString fLocalCDRFileName;
    qint32 fLastLine = 0;
    QString fHostQueueDir;
    QString fHostQueueFile;
};

// The exchange's manager connection, dial plan, local numbering and lists.
class TManager : public TROComplexType
{
public:
    static inline const QUuid UID{"{380CFB45-47A4-4A46-B0BB-30E34A02431F}"};
    static QString StaticClassName() { return QStringLiteral("TManager"); }
    QString ClassName() const override { return StaticClassName(); }
    void Assign(const TROComplexType& aSource) override;

    const QString& Login() const { return fLogin; }
    void SetLogin(const QString& aValue) { fLogin = aValue; }
    const QString& Password() const { return fPassword; }
    void SetPassword(const QString& aValue) { fPassword = aValue; }
    const QString& OutgoingContext() const { return fOutgoingContext; }
    void SetOutgoingContext(const QString& aValue) { fOutgoingContext = aValue; }
    // Channel of the user's own phone, taken from the phones list.
    const QString& DefaultPhoneChannel() const { return fDefaultPhoneChannel; }
    void SetDefaultPhoneChannel(const QString& aValue) { fDefaultPhoneChannel = aValue; }
    // File name of the phones list inside DataDir.
    const QString& PhoneChannelsFileName() const { return fPhoneChannelsFileName; }
    void SetPhoneChannelsFileName(const QString& aValue) { fPhoneChannelsFileName = aValue; }
    qint32 OutgoingTimeout() const { return fOutgoingTimeout; }
    void SetOutgoingTimeout(qint32 aValue) { fOutgoingTimeout = aValue; }
    const QString& OutgoingCallerID() const { return fOutgoingCallerID; }
    void SetOutgoingCallerID(const QString& aValue) { fOutgoingCallerID = aValue; }
    const QString& OutgoingPriority() const { return fOutgoingPriority; }
    void SetOutgoingPriority(const QString& aValue) { fOutgoingPriority = aValue; }
    const QString& PBXPrefix() const { return fPBXPrefix; }
    void SetPBXPrefix(const QString& aValue) { fPBXPrefix = aValue; }
    // The user's local (city or area) phone code.
    const QString& LocalPrefix() const { return fLocalPrefix; }
    void SetLocalPrefix(const QString& aValue) { fLocalPrefix = aValue; }
    const QString& InternationalPrefix() const { return fInternationalPrefix; }
    void SetInternationalPrefix(const QString& aValue) { fInternationalPrefix = aValue; }
    // The user's country phone code.
    const QString& CountryCode() const { return fCountryCode; }
    void SetCountryCode(const QString& aValue) { fCountryCode = aValue; }
    // The user's country short code.
    const QString& CountryShortCode() const { return fCountryShortCode; }
    void SetCountryShortCode(const QString& aValue) { fCountryShortCode = aValue; }
    // Keep-alive interval of the manager connection.
    qint32 PingInterval() const { return fPingInterval; }
    void SetPingInterval(qint32 aValue) { fPingInterval = aValue; }
    // File name of the trunks list inside DataDir.
    const QString& TrunksFileName() const { return fTrunksFileName; }
    void SetTrunksFileName(const QString& aValue) { fTrunksFileName = aValue; }
    const QString& HistoryFileName() const { return fHistoryFileName; }
    void SetHistoryFileName(const QString& aValue) { fHistoryFileName = aValue; }
    bool ShowSearchBarOnStart() const { return fShowSearchBarOnStart; }
    void SetShowSearchBarOnStart(bool aValue) { fShowSearchBarOnStart = aValue; }

protected:
    std::vector<TElement> Elements() override;

private:
    QString fLogin;
    QString fPassword;
    QString fOutgoingContext;
    QString fDefaultPhoneChannel;
    QString fPhoneChannelsFileName;
    qint32 fOutgoingTimeout = 0;
    QString fOutgoingCallerID;
    QString fOutgoingPriority;
    QString fPBXPrefix;
    QString fLocalPrefix;
    QString fInternationalPrefix;
    QString fCountryCode;
    QString fCountryShortCode;
    qint32 fPingInterval = 0;
    QString fTrunksFileName;
    QString fHistoryFileName;
    bool fShowSearchBarOnStart = false;
};

// Access to the exchange host.
class TAsterisk : public TROComplexType
{
public:
    static inline const QUuid UID{"{A846C4FD-E6DE-418E-A515-0FDFB82FBC3B}"};
    static QString StaticClassName() { return QStringLiteral("TAsterisk"); }
    QString ClassName() const override { return StaticClassName(); }
    void Assign(const TROComplexType& aSource) override;

    const QString& Login() const { return fLogin; }
    void SetLogin(const QString& aValue) { fLogin = aValue; }
    const QString& Password() const { return fPassword; }
    void SetPassword(const QString& aValue) { fPassword = aValue; }
    // The host's IPv4 address in dotted decimal form.
    const QString& HostIPAddress() const { return fHostIPAddress; }
    void SetHostIPAddress(const QString& aValue) { fHostIPAddress = aValue; }
    const QString& HostName() const { return fHostName; }
    void SetHostName(const QString& aValue) { fHostName = aValue; }
    // Address the host by its name instead of its address.
    bool UseHostName() const { return fUseHostName; }
    void SetUseHostName(bool aValue) { fUseHostName = aValue; }
    bool ConnectOnStart() const { return fConnectOnStart; }
    void SetConnectOnStart(bool aValue) { fConnectOnStart = aValue; }

protected:
    std::vector<TElement> Elements() override;

private:
    QString fLogin;
    QString fPassword;
    QString fHostIPAddress;
    QString fHostName;
    bool fUseHostName = false;
    bool fConnectOnStart = false;
};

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
    // The four Set operations in this order; stops at the first that fails.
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
