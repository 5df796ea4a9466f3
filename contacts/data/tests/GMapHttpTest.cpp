// The network transport against a server on the loopback interface.
#include "GMapHttp.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Answers every request with one canned HTTP answer, or not at all when the
// answer is empty.
class TCannedServer
{
public:
    explicit TCannedServer(QByteArray aAnswer) : FAnswer(std::move(aAnswer))
    {
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer,
                         [this]
                         {
                             while (QTcpSocket* socket = FServer.nextPendingConnection())
                                 Serve(socket);
                         });
        FServer.listen(QHostAddress::LocalHost, 0);
    }

    QUrl URL(const QString& aPath = "/maps/geo?q=x") const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(aPath));
    }
    // The requests in full, and when each arrived (ms after the server began).
    QList<QByteArray> Requests() const { return FRequests; }
    QList<qint64> Arrivals() const { return FArrivals; }

private:
    void Serve(QTcpSocket* aSocket)
    {
        QObject::connect(aSocket, &QTcpSocket::readyRead, aSocket,
                         [this, aSocket]
                         {
                             const bool started = FRequest.contains("\r\n\r\n");
                             FRequest += aSocket->readAll();
                             if (!started && FRequest.contains("\r\n\r\n"))
                             {
                                 FRequests << FRequest;
                                 FArrivals << FClock.elapsed();
                             }
                             if (!FRequest.contains("\r\n\r\n") || FAnswer.isEmpty())
                                 return;
                             FRequest.clear();
                             aSocket->write(FAnswer);
                             aSocket->disconnectFromHost();
                         });
    }

    QTcpServer FServer;
    QByteArray FAnswer;
    QByteArray FRequest;
    QList<QByteArray> FRequests;
    QList<qint64> FArrivals;
    QElapsedTimer FClock = []
    {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
};

QByteArray HttpAnswer(int aStatus, const QByteArray& aBody)
{
    return "HTTP/1.1 " + QByteArray::number(aStatus) + " X\r\nContent-Type: text/xml\r\n" +
           "Content-Length: " + QByteArray::number(aBody.size()) + "\r\nConnection: close\r\n\r\n" +
           aBody;
}

TEST(GMapHttp, ReturnsTheBodyOfASuccessfulAnswer)
{
    TCannedServer server(HttpAnswer(200, "<kml/>"));
    const TGHttpReply reply = GNetworkHttpGet(5000)(server.URL("/maps/geo?q=a%20b&key=k"));
    EXPECT_TRUE(reply.Ok);
    EXPECT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.Body, "<kml/>");
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(server.Requests().first().startsWith("GET /maps/geo?q=a%20b&key=k HTTP/1.1\r\n"));
}

// The public services' rules: the program names itself, asks the same thing
// once a run, and sends at most one request a second.
TEST(GMapHttp, NamesTheProgramAsksOnceAndKeepsASecondApart)
{
    TCannedServer found(HttpAnswer(200, "<searchresults/>"));
    const TGHttpGet get = GNetworkHttpGet(5000);
    const QUrl url = found.URL("/search?q=once");
    const TGHttpReply first = get(url);
    const TGHttpReply again = GNetworkHttpGet(5000)(url);
    EXPECT_TRUE(again.Ok);
    EXPECT_EQ(again.Body, first.Body);
    ASSERT_EQ(found.Requests().size(), 1);
    EXPECT_TRUE(found.Requests().first().contains("\r\nUser-Agent: " + GMapUserAgent().toLatin1() +
                                                  "\r\n"));
    EXPECT_TRUE(GMapUserAgent().startsWith("QorContacts/1."));

    // Failures are asked again, each a second after the one before.
    TCannedServer busy(HttpAnswer(429, "slow down"));
    EXPECT_EQ(get(busy.URL("/search?q=busy")).Status, 429);
    EXPECT_EQ(get(busy.URL("/search?q=busy")).Status, 429);
    ASSERT_EQ(busy.Arrivals().size(), 2);
    EXPECT_GE(busy.Arrivals().at(1) - busy.Arrivals().at(0), GMinHttpRequestIntervalMs - 50);
}

TEST(GMapHttp, FailuresGiveNoBody)
{
    {
        TCannedServer server(HttpAnswer(404, "<kml/>"));
        const TGHttpReply reply = GNetworkHttpGet(5000)(server.URL());
        EXPECT_FALSE(reply.Ok);
        EXPECT_EQ(reply.Status, 404);
        EXPECT_EQ(reply.Body, "");
    }
    {
        // Accepts but never answers: the time-out ends the wait.
        TCannedServer server{QByteArray()};
        const TGHttpReply reply = GNetworkHttpGet(300)(server.URL());
        EXPECT_FALSE(reply.Ok);
        EXPECT_EQ(reply.Body, "");
    }
    {
        TCannedServer server(HttpAnswer(200, QByteArray(4096, 'x')));
        const TGHttpReply reply = GNetworkHttpGet(5000, 1000)(server.URL());
        EXPECT_FALSE(reply.Ok);
        EXPECT_EQ(reply.Body, "");
    }
    {
        QUrl closed;
        {
            TCannedServer server{QByteArray()};
            closed = server.URL();
        }
        const TGHttpReply reply = GNetworkHttpGet(5000)(closed);
        EXPECT_FALSE(reply.Ok);
        EXPECT_EQ(reply.Status, 0);
    }
}
} // namespace
