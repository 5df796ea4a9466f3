/*
 * Checks how the network state is read from the system's route tables, link flags and proxy
 * variables, and how it is turned into a text and a connected flag. ReadNetworkState() takes its
 * two folders as arguments, so the tests point it at temporary files; DescribeNetworkState() is
 * tested apart with hand-made states. The environment is process-wide, so the route tests clear
 * the proxy variables first and restore them afterwards.
 */
#include "uNetworkState.h"
#include "uZubUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
auto CaseName = [](const auto& info) { return std::string(info.param.Name); };

struct TDescribeCase
{
    const char* Name;
    TNetworkState State;
    QString Text;
    bool Connected;
};

class DescribeNetworkTest : public ::testing::TestWithParam<TDescribeCase>
{
};

// Gives a default state with one flag set. The field is passed as a pointer to member, for example
// &TNetworkState::LanRoute.
TNetworkState With(bool TNetworkState::*aField)
{
    TNetworkState state;
    state.*aField = true;
    return state;
}

// A fake /proc/net and /sys/class/net with the given tables and links.
class TFakeSystem
{
public:
    // A null table leaves its file out, while an empty one ("") writes an empty file; the tests
    // use this to tell an unreadable table from one without routes.
    TFakeSystem(const QByteArray& aRoute, const QByteArray& aRoute6,
                const QList<std::pair<QString, QByteArray>>& aLinks)
    {
        QDir().mkpath(Proc());
        if (!aRoute.isNull())
            Write(Proc() + "/route", aRoute);
        if (!aRoute6.isNull())
            Write(Proc() + "/ipv6_route", aRoute6);
        for (const auto& [name, flags] : aLinks)
        {
            QDir().mkpath(Sys() + "/" + name);
            Write(Sys() + "/" + name + "/flags", flags);
        }
    }
    QString Proc() const { return FDir.path() + "/proc"; }
    QString Sys() const { return FDir.path() + "/sys"; }

private:
    // A static void helper because ASSERT_TRUE returns from the function it stands in, which a
    // constructor does not allow. A failure ends this write, not the test.
    static void Write(const QString& aFile, const QByteArray& aData)
    {
        QFile file(aFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aData);
    }
    QTemporaryDir FDir;
};

const QByteArray kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// The address :: as 32 hex digits, the way the kernel writes it in ipv6_route.
const QByteArray kZero6 = QByteArray(32, '0');

// Proxy variables of the test's environment must not decide the route tests.
class TNoProxy
{
public:
    TNoProxy()
    {
        for (const char* name : kNames)
        {
            FSaved << qgetenv(name);
            qunsetenv(name);
        }
    }
    ~TNoProxy()
    {
        // FSaved holds the values in the order of kNames, so the index joins them. A variable that
        // was unset or empty stays unset; one that a test sets itself is therefore not removed
        // here.
        for (int i = 0; i < 6; ++i)
        {
            if (!FSaved[i].isEmpty())
                qputenv(kNames[i], FSaved[i]);
        }
    }

private:
    static constexpr const char* kNames[6] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                              "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};
    QList<QByteArray> FSaved;
};
} // namespace

TEST_P(DescribeNetworkTest, FirstRuleThatHoldsDecides)
{
    const TDescribeCase& c = GetParam();
    // The old text must be replaced in each case, even by an empty one when no rule holds.
    QString text = "stale";
    EXPECT_EQ(DescribeNetworkState(c.State, text), c.Connected);
    EXPECT_EQ(text, c.Text);
}

// The last two cases set several flags at once to fix the order: a modem wins over a LAN, and a
// failed query wins over everything. Their braces fill the fields in order of declaration, so
// reordering TNetworkState changes what they mean.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescribeNetworkTest,
    ::testing::Values(
        TDescribeCase{"QueryFailed", With(&TNetworkState::QueryFailed), "Not Connected", false},
        TDescribeCase{"Modem", With(&TNetworkState::ModemRoute), "Modem", true},
        TDescribeCase{"Lan", With(&TNetworkState::LanRoute), "LAN", true},
        TDescribeCase{"Proxy", With(&TNetworkState::Proxy), "Proxy", true},
        TDescribeCase{"Offline", With(&TNetworkState::Offline), "offline", false},
        TDescribeCase{"Configured", With(&TNetworkState::Configured),
                      "Valid connection exists, but might or might not be connected", true},
        TDescribeCase{"Nothing", TNetworkState{}, "", false},
        TDescribeCase{"ModemBeforeLan", {false, true, true, true, false, true}, "Modem", true},
        TDescribeCase{
            "FailureBeforeAll", {true, true, true, true, true, true}, "Not Connected", false}),
    CaseName);

TEST(NetworkState, DefaultRouteOverEthernetIsLan)
{
    TNoProxy noProxy;
    TFakeSystem system(kRouteHeader +
                           "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                           "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
                       "", {{"eth0", "0x1003"}, {"lo", "0x9"}});
    const TNetworkState state = ReadNetworkState(system.Proc(), system.Sys());
    EXPECT_FALSE(state.QueryFailed);
    EXPECT_TRUE(state.LanRoute);
    EXPECT_FALSE(state.ModemRoute);
    EXPECT_TRUE(state.Configured);
}

TEST(NetworkState, DefaultRouteOverPppIsModem)
{
    TNoProxy noProxy;
    // A default route without a gateway counts too, and the missing IPv6 table does not keep it
    // from being found.
    TFakeSystem system(kRouteHeader +
                           "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
                       QByteArray(), {});
    const TNetworkState state = ReadNetworkState(system.Proc(), system.Sys());
    EXPECT_TRUE(state.ModemRoute);
    EXPECT_FALSE(state.LanRoute);
}

TEST(NetworkState, Ipv6DefaultRouteCountsButRejectRouteDoesNot)
{
    TNoProxy noProxy;
    // The IPv4 table holds just its header, so the result comes from IPv6. The first row is a
    // reject route on lo (flag 0x200); the second leads over wlan0 to a gateway.
    TFakeSystem system(kRouteHeader,
                       kZero6 + " 00 " + kZero6 + " 00 " + kZero6 +
                           " ffffffff 00000001 00000000 00200200 lo\n" + kZero6 + " 00 " + kZero6 +
                           " 00 fe800000000000000000000000000001 00000400 00000001 00000000 "
                           "00450003 wlan0\n",
                       {});
    EXPECT_TRUE(ReadNetworkState(system.Proc(), system.Sys()).LanRoute);
}

TEST(NetworkState, NoDefaultRouteButLinkUpIsConfigured)
{
    TNoProxy noProxy;
    // The one route has a mask other than zero, so it is no default route. The lowest flag bit
    // tells whether a link is up: set in 0x1003 for eth0, clear in 0x1002 for eth1.
    TFakeSystem system(kRouteHeader +
                           "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
                       "", {{"eth0", "0x1003"}, {"eth1", "0x1002"}});
    const TNetworkState state = ReadNetworkState(system.Proc(), system.Sys());
    EXPECT_FALSE(state.LanRoute);
    EXPECT_TRUE(state.Configured);
    QString text;
    // A link that is up counts as connected even without a default route, with a text that leaves
    // the matter open.
    EXPECT_TRUE(DescribeNetworkState(state, text));
}

TEST(NetworkState, UnreadableRoutesAndProxyVariable)
{
    TNoProxy noProxy;
    // With neither table present the query counts as failed.
    TFakeSystem system(QByteArray(), QByteArray(), {});
    EXPECT_TRUE(ReadNetworkState(system.Proc(), system.Sys()).QueryFailed);

    TFakeSystem empty(kRouteHeader, "", {});
    EXPECT_FALSE(ReadNetworkState(empty.Proc(), empty.Sys()).Proxy);
    qputenv("https_proxy", "http://proxy.example:3128");
    // The environment is read at each call, so the same folders now give a proxy.
    EXPECT_TRUE(ReadNetworkState(empty.Proc(), empty.Sys()).Proxy);
    // The guard's destructor puts back only variables that had a value before, so without this
    // line the proxy could remain set for later tests.
    qunsetenv("https_proxy");
}

TEST(NetworkState, SystemStateGivesOneOfTheTexts)
{
    QString text;
    // Runs on the real machine, whose state is unknown, so the test checks only that the flag and
    // the text agree: true goes with these four texts and false with any other.
    const bool connected = IsInternetConnected(text);
    const QStringList connectedTexts{
        "Modem", "LAN", "Proxy", "Valid connection exists, but might or might not be connected"};
    EXPECT_EQ(connected, connectedTexts.contains(text)) << text.toStdString();
}
