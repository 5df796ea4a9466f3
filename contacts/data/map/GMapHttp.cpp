/*
 * Fetches web addresses for callers that need the answer at once. The function that
 * GNetworkHttpGet returns looks in the run's cache first; only on a miss does GetSynchronously
 * wait for the next permitted start, send the request and turn a local event loop until the reply
 * ends, the time runs out or the body grows too large. The cache and the next start time are
 * shared by every function made here and have no lock, so calls must stay on one thread.
 */
#include "GMapHttp.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace
{
// Answers kept for the run; when this many are kept, all are dropped and the
// keeping starts again.
constexpr int GMaxCachedAnswers = 500;

// The earliest time of the program's next request.
QDeadlineTimer& NextRequestTime()
{
    // A deadline of 0 has already expired, so the first request of the run goes out without
    // waiting.
    static QDeadlineTimer next(0);
    return next;
}

QHash<QUrl, TGHttpReply>& AnswerCache()
{
    static QHash<QUrl, TGHttpReply> cache;
    return cache;
}

void WaitUntil(const QDeadlineTimer& aTime)
{
    const qint64 remaining = aTime.remainingTime();
    if (remaining <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(remaining, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

TGHttpReply GetSynchronously(const QUrl& aURL, int aTimeoutMs, qint64 aMaxBytes)
{
    WaitUntil(NextRequestTime());
    // The interval counts from the start of a request, and failed ones count too: after an answer
    // that took 1.5 s the next request leaves at once.
    NextRequestTime() = QDeadlineTimer(GMinHttpRequestIntervalMs);

    QNetworkAccessManager manager;
    QNetworkRequest request(aURL);
    request.setHeader(QNetworkRequest::UserAgentHeader, GMapUserAgent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Declared after the manager so that it is destroyed first; the manager owns its replies and
    // would otherwise delete this one a second time.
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
    // A reply that has already finished sends no further signal, so entering the loop then would
    // block for good.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    TGHttpReply result;
    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge || reply->error() != QNetworkReply::NoError)
        return result;
    // Asking for one byte more than allowed lets the size test below notice a body that is too
    // long.
    result.Body = reply->read(aMaxBytes + 1);
    result.Ok = result.Body.size() <= aMaxBytes && result.Status >= 200 && result.Status < 300;
    if (!result.Ok)
        result.Body.clear();
    return result;
}
} // namespace

QString GMapUserAgent()
{
    return QStringLiteral("QorContacts/" QOR_PROGRAM_VERSION " (contact manager)");
}

TGHttpGet GNetworkHttpGet(int aTimeoutMs, qint64 aMaxBytes)
{
    return [aTimeoutMs, aMaxBytes](const QUrl& aURL)
    {
        QHash<QUrl, TGHttpReply>& cache = AnswerCache();
        const auto cached = cache.constFind(aURL);
        // The entry may have been fetched through a function with a larger limit, so its size is
        // checked against this one's.
        if (cached != cache.constEnd() && cached->Body.size() <= aMaxBytes)
            return *cached;
        TGHttpReply reply = GetSynchronously(aURL, aTimeoutMs, aMaxBytes);
        // Failures are not kept, so a later call for the same address tries again.
        if (reply.Ok)
        {
            if (cache.size() >= GMaxCachedAnswers)
                cache.clear();
            cache.insert(aURL, reply);
        }
        return reply;
    };
}
