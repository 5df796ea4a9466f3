#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>

// One HTTP GET as the geocoder needs it. The map object takes any function of
// this shape, so tests answer without a network.

struct TGHttpReply
{
    // The whole answer arrived with a 2xx status.
    bool Ok = false;
    // The HTTP status, 0 when none came.
    int Status = 0;
    QByteArray Body;
};

using TGHttpGet = std::function<TGHttpReply(const QUrl& aURL)>;

// Answers larger than this are not read to the end and count as failed.
constexpr qint64 GMaxHttpAnswerBytes = 1024 * 1024;
constexpr int GDefaultHttpTimeoutMs = 15000;

// The public map services ask every program to name itself, with its version.
QString GMapUserAgent();

// The services allow a program one request a second.
constexpr int GMinHttpRequestIntervalMs = 1000;

// A GET through QNetworkAccessManager that blocks until the answer is in, the
// time-out has passed or the answer grew beyond aMaxBytes. It sends
// GMapUserAgent(), waits until GMinHttpRequestIntervalMs have passed since the
// program's previous request through any of these functions, and answers a
// request that already succeeded in this run from memory, without sending it
// again. It runs a local event loop that leaves out user input, so the window
// keeps painting; it needs a Qt application object and the GUI thread.
TGHttpGet GNetworkHttpGet(int aTimeoutMs = GDefaultHttpTimeoutMs,
                          qint64 aMaxBytes = GMaxHttpAnswerBytes);
