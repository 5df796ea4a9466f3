// The network transport against a server on the loopback interface.
#include "GMapHttp.h"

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
    QByteArray Request() const { return FRequest; }

private:
    void Serve(QTcpSocket* aSocket)
    {
        QObject::connect(aSocket, &QTcpSocket::readyRead, aSocket,
                         [this, aSocket]
                         {
                             FRequest += aSocket->readAll();
                             if (!FRequest.contains("\r\n\r\n") || FAnswer.isEmpty())
                                 return;
                             aSocket->write(FAnswer);
                             aSocket->disconnectFromHost();
                         });
    }

    QTcpServer FServer;
    QByteArray FAnswer;
    QByteArray FRequest;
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
    EXPECT_TRUE(server.Request().startsWith("GET /maps/geo?q=a%20b&key=k HTTP/1.1\r\n"));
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
