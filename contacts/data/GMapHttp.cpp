/*
 * Performs one blocking GET by running a local event loop until the reply finishes. Size limit and
 * time-out both work by aborting the reply, which also emits finished and so ends the loop by the
 * same path. A failed call returns an empty body but keeps any HTTP status received.
 */
#include "GMapHttp.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace
{
TGHttpReply GetSynchronously(const QUrl& aURL, int aTimeoutMs, qint64 aMaxBytes)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(aURL);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Declared after the manager, which is the reply's parent, so the reply is destroyed first and
    // not deleted twice.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QEventLoop loop;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 aReceived, qint64)
                     {
                         if (aReceived > aMaxBytes && !tooLarge)
                         {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    timer.start(aTimeoutMs);
    // A quit sent before exec() is lost, so a reply that has already finished must not enter the
    // loop.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    TGHttpReply result;
    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge || reply->error() != QNetworkReply::NoError)
        return result;
    // Reading one byte beyond the limit lets the size check tell a body of exactly aMaxBytes from
    // a longer one.
    result.Body = reply->read(aMaxBytes + 1);
    result.Ok = result.Body.size() <= aMaxBytes && result.Status >= 200 && result.Status < 300;
    if (!result.Ok)
        result.Body.clear();
    return result;
}
} // namespace

TGHttpGet GNetworkHttpGet(int aTimeoutMs, qint64 aMaxBytes)
{
    return [aTimeoutMs, aMaxBytes](const QUrl& aURL)
    { return GetSynchronously(aURL, aTimeoutMs, aMaxBytes); };
}
