#pragma once

#include <QString>

// What the system tells about its network, reduced to the questions the
// connection check asks.
struct TNetworkState
{
    bool QueryFailed = false; // the routing table could not be read
    bool ModemRoute = false;  // a default route over a dial-up or mobile link
    bool LanRoute = false;    // a default route over any other link
    bool Proxy = false;       // a proxy is set for the programs of this user
    bool Offline = false;     // the user switched the system to offline mode
    bool Configured = false;  // a link other than loopback is up
};

// Reads the routing tables below aProcNetDir ("route", "ipv6_route"), the
// links below aSysNetDir and the proxy variables of the environment.
TNetworkState ReadNetworkState(const QString& aProcNetDir = QStringLiteral("/proc/net"),
                               const QString& aSysNetDir = QStringLiteral("/sys/class/net"));

// The first rule that holds decides: "Not Connected", "Modem", "LAN",
// "Proxy", "offline", a configured connection, else no text; true for the
// connected ones.
bool DescribeNetworkState(const TNetworkState& aState, QString& aConnectionText);
