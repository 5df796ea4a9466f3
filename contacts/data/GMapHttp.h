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

// A GET through QNetworkAccessManager that blocks until the answer is in, the
// time-out has passed or the answer grew beyond aMaxBytes. It runs a local
// event loop that leaves out user input; it needs a Qt application object.
TGHttpGet GNetworkHttpGet(int aTimeoutMs = GDefaultHttpTimeoutMs,
                          qint64 aMaxBytes = GMaxHttpAnswerBytes);
