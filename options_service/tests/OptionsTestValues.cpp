/*
 * Builds a complete set of option records from a writer's tag and lists the fields in which two
 * records differ. The texts, numbers and flags it sets depend only on the tag, so two processes
 * given the same tag hold equal records without exchanging data. Each Diff function sends its
 * field pairs through one comparison that appends a name on a mismatch, so an empty list means the
 * compared fields agree. A field added to a record must be both set and compared here to be
 * covered.
 */
#include "OptionsTestValues.h"

namespace
{
QString Text(const QString& aWriter, const char* aField)
{
    // For writer A and field login this gives "A-login-" and forty A's, 48 characters. The field
    // name in the middle also exposes a value that was stored under another field.
    return QStringLiteral("%1-%2-%3").arg(aWriter, QLatin1String(aField), aWriter.repeated(40));
}

// The same in every process (unlike qHash, which is seeded per process).
quint32 Code(const QString& aWriter)
{
    // Works as a base-31 number over the UTF-16 units: "A" gives 65, "AB" gives 65 * 31 + 66 =
    // 2081. The type is unsigned so that a long tag wraps instead of overflowing.
    quint32 code = 0;
    for (const QChar c : aWriter)
        code = code * 31 + c.unicode();
    return code;
}

// The result lies between aBase and aBase + 999: A with base 30 gives 95, B gives 96. Tags whose
// codes differ by a multiple of 1000 get the same numbers and can't be told apart by them.
qint32 Number(const QString& aWriter, qint32 aBase)
{
    return aBase + static_cast<qint32>(Code(aWriter) % 1000);
}

// Needs only operator== from T, and both values must have the same type.
template <class T>
void Compare(QStringList& aDiffs, const char* aName, const T& aExpected, const T& aActual)
{
    if (!(aExpected == aActual))
        aDiffs << QLatin1String(aName);
}
} // namespace

TOptionsTestValues MakeTestValues(const QString& aWriter)
{
    // A flag has just two values, so writers can be told apart by it only if their codes differ in
    // parity: A (65) is odd, B (66) is even.
    const bool odd = Code(aWriter) % 2 == 1;
    TOptionsTestValues v;
    v.Asterisk.SetLogin(Text(aWriter, "login"));
    v.Asterisk.SetPassword(Text(aWriter, "pässword"));
    v.Asterisk.SetHostIPAddress(Text(aWriter, "ip"));
    v.Asterisk.SetHostName(Text(aWriter, "host"));
    v.Asterisk.SetUseHostName(odd);
    v.Asterisk.SetConnectOnStart(!odd);

    v.CDR.SetHostDir(Text(aWriter, "hostdir"));
    v.CDR.SetHostFile(Text(aWriter, "hostfile"));
    v.CDR.SetLocalCDRFileName(Text(aWriter, "local"));
    // Negative on purpose of the formula: A gives -66. Base 1 keeps the value from being zero,
    // whatever the tag.
    v.CDR.SetLastLine(-Number(aWriter, 1));
    v.CDR.SetHostQueueDir(Text(aWriter, "queuedir"));
    v.CDR.SetHostQueueFile(Text(aWriter, "queuefile"));

    v.Common.SetSaveConfiguration(odd);
    v.Common.SetSkin(Text(aWriter, "skin"));
    v.Common.SetDatabaseName(Text(aWriter, "database"));

    v.Manager.SetLogin(Text(aWriter, "mlogin"));
    v.Manager.SetPassword(Text(aWriter, "mpassword "));
    v.Manager.SetOutgoingContext(Text(aWriter, "context"));
    v.Manager.SetDefaultPhoneChannel(Text(aWriter, "channel"));
    v.Manager.SetPhoneChannelsFileName(Text(aWriter, "phones"));
    v.Manager.SetOutgoingTimeout(Number(aWriter, 30));
    v.Manager.SetOutgoingCallerID(Text(aWriter, "callerid"));
    v.Manager.SetOutgoingPriority(Text(aWriter, "priority"));
    v.Manager.SetPBXPrefix(Text(aWriter, "pbx"));
    v.Manager.SetLocalPrefix(Text(aWriter, "localprefix"));
    v.Manager.SetInternationalPrefix(Text(aWriter, "intl"));
    v.Manager.SetCountryCode(Text(aWriter, "country"));
    v.Manager.SetCountryShortCode(Text(aWriter, "short"));
    // Gives 6000 to 6999, for A 6065. A small interval doesn't survive a round trip, as a stored
    // 1000 is read back as 5000, so the base must stay clear of that adjustment.
    v.Manager.SetPingInterval(Number(aWriter, 6000));
    v.Manager.SetTrunksFileName(Text(aWriter, "trunks"));
    v.Manager.SetHistoryFileName(Text(aWriter, "history"));
    v.Manager.SetShowSearchBarOnStart(!odd);
    return v;
}

QStringList DiffAsterisk(const TAsterisk& aExpected, const TAsterisk& aActual)
{
    QStringList d;
    Compare(d, "Login", aExpected.Login(), aActual.Login());
    Compare(d, "Password", aExpected.Password(), aActual.Password());
    Compare(d, "HostIPAddress", aExpected.HostIPAddress(), aActual.HostIPAddress());
    Compare(d, "HostName", aExpected.HostName(), aActual.HostName());
    Compare(d, "UseHostName", aExpected.UseHostName(), aActual.UseHostName());
    Compare(d, "ConnectOnStart", aExpected.ConnectOnStart(), aActual.ConnectOnStart());
    return d;
}

QStringList DiffCDR(const TCDR& aExpected, const TCDR& aActual)
{
    QStringList d;
    Compare(d, "HostDir", aExpected.HostDir(), aActual.HostDir());
    Compare(d, "HostFile", aExpected.HostFile(), aActual.HostFile());
    Compare(d, "LocalCDRFileName", aExpected.LocalCDRFileName(), aActual.LocalCDRFileName());
    Compare(d, "LastLine", aExpected.LastLine(), aActual.LastLine());
    Compare(d, "HostQueueDir", aExpected.HostQueueDir(), aActual.HostQueueDir());
    Compare(d, "HostQueueFile", aExpected.HostQueueFile(), aActual.HostQueueFile());
    return d;
}

QStringList DiffCommon(const TCommon& aExpected, const TCommon& aActual)
{
    QStringList d;
    Compare(d, "SaveConfiguration", aExpected.SaveConfiguration(), aActual.SaveConfiguration());
    Compare(d, "Skin", aExpected.Skin(), aActual.Skin());
    Compare(d, "DatabaseName", aExpected.DatabaseName(), aActual.DatabaseName());
    return d;
}

QStringList DiffManager(const TManager& aExpected, const TManager& aActual)
{
    // Names are appended in the order of the calls. The stress program intersects two such lists,
    // so a name must be the same for every record compared.
    QStringList d;
    Compare(d, "Login", aExpected.Login(), aActual.Login());
    Compare(d, "Password", aExpected.Password(), aActual.Password());
    Compare(d, "OutgoingContext", aExpected.OutgoingContext(), aActual.OutgoingContext());
    Compare(d, "DefaultPhoneChannel", aExpected.DefaultPhoneChannel(),
            aActual.DefaultPhoneChannel());
    Compare(d, "PhoneChannelsFileName", aExpected.PhoneChannelsFileName(),
            aActual.PhoneChannelsFileName());
    Compare(d, "OutgoingTimeout", aExpected.OutgoingTimeout(), aActual.OutgoingTimeout());
    Compare(d, "OutgoingCallerID", aExpected.OutgoingCallerID(), aActual.OutgoingCallerID());
    Compare(d, "OutgoingPriority", aExpected.OutgoingPriority(), aActual.OutgoingPriority());
    Compare(d, "PBXPrefix", aExpected.PBXPrefix(), aActual.PBXPrefix());
    Compare(d, "LocalPrefix", aExpected.LocalPrefix(), aActual.LocalPrefix());
    Compare(d, "InternationalPrefix", aExpected.InternationalPrefix(),
            aActual.InternationalPrefix());
    Compare(d, "CountryCode", aExpected.CountryCode(), aActual.CountryCode());
    Compare(d, "CountryShortCode", aExpected.CountryShortCode(), aActual.CountryShortCode());
    Compare(d, "PingInterval", aExpected.PingInterval(), aActual.PingInterval());
    Compare(d, "TrunksFileName", aExpected.TrunksFileName(), aActual.TrunksFileName());
    Compare(d, "HistoryFileName", aExpected.HistoryFileName(), aActual.HistoryFileName());
    Compare(d, "ShowSearchBarOnStart", aExpected.ShowSearchBarOnStart(),
            aActual.ShowSearchBarOnStart());
    return d;
}
