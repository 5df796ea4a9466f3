/*
 * Answers whether the machine looks connected, from kernel text tables and environment variables,
 * without sending anything. ReadNetworkState gathers independent facts into a TNetworkState, and
 * DescribeNetworkState picks one text from them by rank. Several facts may hold at once; only the
 * order of the rules settles which is shown.
 */
#include "uNetworkState.h"

#include <QDir>
#include <QFile>
#include <QList>

namespace
{
constexpr uint RouteUp = 0x0001;
constexpr uint RouteReject = 0x0200;
constexpr uint LinkUp = 0x0001;

bool IsModemLink(const QByteArray& aName)
{
    return aName.startsWith("ppp") || aName.startsWith("wwan") || aName.startsWith("wwp");
}

// Each default route that is up, by the link it leaves through.
void AddDefaultRoute(const QByteArray& aLink, uint aFlags, TNetworkState& aState)
{
    // An entry with flags 0x0201 is up yet refuses its traffic, so it counts for neither kind of
    // link.
    if (!(aFlags & RouteUp) || (aFlags & RouteReject) || aLink == "lo")
        return;
    if (IsModemLink(aLink))
        aState.ModemRoute = true;
    else
        aState.LanRoute = true;
}

QList<QByteArrayList> ReadTable(const QString& aFileName, bool& aOk)
{
    QList<QByteArrayList> rows;
    QFile file(aFileName);
    aOk = file.open(QIODevice::ReadOnly);
    if (!aOk)
        return rows;
    for (const QByteArray& line : file.readAll().split('\n'))
    {
        // simplified() folds tabs and padding into single blanks, so the fields have fixed
        // positions. The empty piece after the last newline yields one field and is dropped.
        const QByteArrayList fields = line.simplified().split(' ');
        if (fields.size() > 1)
            rows << fields;
    }
    return rows;
}

bool ProxyIsSet()
{
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    {
        if (!qEnvironmentVariable(name).trimmed().isEmpty())
            return true;
    }
    return false;
}
} // namespace

TNetworkState ReadNetworkState(const QString& aProcNetDir, const QString& aSysNetDir)
{
    TNetworkState state;
    bool ok = false;
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; a header line first.
    const QList<QByteArrayList> routes = ReadTable(aProcNetDir + "/route", ok);
    // Only this table is required. If ipv6_route cannot be read, it merely contributes no rows.
    if (!ok)
    {
        state.QueryFailed = true;
        return state;
    }
    for (const QByteArrayList& row : routes)
    {
        // A default route has both destination and mask zero. The header line drops out here
        // because its second field is a word. Flags are hexadecimal without a prefix: "0003" is 3,
        // which includes RouteUp.
        if (row.size() >= 8 && row[1] == "00000000" && row[7] == "00000000")
            AddDefaultRoute(row[0], row[3].toUInt(nullptr, 16), state);
    }
    // Destination PrefixLength Source SourcePrefix NextHop Metric RefCnt Use Flags Iface
    for (const QByteArrayList& row : ReadTable(aProcNetDir + "/ipv6_route", ok))
    {
        // The address is 32 hex digits without colons, and the link name comes last, unlike in the
        // IPv4 table.
        if (row.size() >= 10 && row[0] == QByteArray(32, '0') && row[1] == "00")
            AddDefaultRoute(row[9], row[8].toUInt(nullptr, 16), state);
    }
    state.Proxy = ProxyIsSet();
    for (const QString& link : QDir(aSysNetDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    {
        if (link == QStringLiteral("lo"))
            continue;
        QFile flags(aSysNetDir + "/" + link + "/flags");
        // Base 0 lets toUInt() accept the "0x" prefix of these files: "0x1003" has LinkUp set. A
        // file that cannot be opened counts as a link that is down.
        if (flags.open(QIODevice::ReadOnly) &&
            (flags.readAll().trimmed().toUInt(nullptr, 0) & LinkUp))
            state.Configured = true;
    }
    return state;
}

bool DescribeNetworkState(const TNetworkState& aState, QString& aConnectionText)
{
    struct TRule
    {
        bool TNetworkState::*Holds;
        const char* Text;
        bool Connected;
    };
    // The order is the ranking: with both a modem and a LAN route the text is "Modem", and a proxy
    // is mentioned only when no default route was found.
    static constexpr TRule kRules[] = {
        {&TNetworkState::QueryFailed, "Not Connected", false},
        {&TNetworkState::ModemRoute, "Modem", true},
        {&TNetworkState::LanRoute, "LAN", true},
        {&TNetworkState::Proxy, "Proxy", true},
        {&TNetworkState::Offline, "offline", false},
        {&TNetworkState::Configured, "Valid connection exists, but might or might not be connected",
         true}};
    aConnectionText.clear();
    for (const TRule& rule : kRules)
    {
        if (aState.*rule.Holds)
        {
            aConnectionText = QString::fromLatin1(rule.Text);
            return rule.Connected;
        }
    }
    return false;
}
