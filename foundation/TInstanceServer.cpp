#include "TInstanceServer.h"

#include "uZubUtilGui.h"

#include <QApplication>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

namespace
{
constexpr int kProbeTimeoutMs = 1000;

} // namespace

TInstanceServer::TInstanceServer(const QString& aClassName, QWidget* aMainWindow,
                                 TMessageHandler aHandler, QObject* aParent)
    : QObject(aParent), FName(InstanceServerName(aClassName)), FMainWindow(aMainWindow),
      FHandler(std::move(aHandler))
{
    connect(&FServer, &QLocalServer::newConnection, this, &TInstanceServer::OnNewConnection);
}

TInstanceServer::~TInstanceServer()
{
    // The connections are children of the server; drop their buffers first.
    FBuffers.clear();
    FServer.close();
}

bool TInstanceServer::Listen()
{
    if (FServer.isListening())
        return true;
    if (!PrepareInstanceServerFolder(FName))
        return false;
    // A socket made private from the start replaces what has the name: first
    // make sure that no running instance still accepts on it. A socket file
    // left by one that crashed accepts nothing and is replaced.
    QLocalSocket probe;
    probe.connectToServer(FName);
    if (probe.waitForConnected(kProbeTimeoutMs))
    {
        probe.abort();
        return false;
    }
    // Only this user may talk to the instance, whatever the umask allows.
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    return FServer.listen(FName);
}

void TInstanceServer::OnNewConnection()
{
    while (QLocalSocket* socket = FServer.nextPendingConnection())
    {
        // Should the socket ever be reachable by others, they are not heard.
        if (!PeerIsThisUser(socket->socketDescriptor()))
        {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        FBuffers.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { FBuffers.remove(socket); });
        // A peer that never completes its request is cut off.
        QTimer::singleShot(FReadTimeoutMs, socket,
                           [this, socket]
                           {
                               if (FBuffers.contains(socket))
                                   socket->abort();
                           });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void TInstanceServer::OnReadyRead(QLocalSocket* aSocket)
{
    auto buffer = FBuffers.find(aSocket);
    if (buffer == FBuffers.end())
        return; // answered already; whatever follows is not read
    TInstanceMessage message;
    qsizetype size = 0;
    // What earlier reads brought counts: the header may have come alone.
    TFrameState state = DecodeInstanceRequest(buffer.value(), message, size);
    // Reads no further than the frame it has been told about.
    while (state == TFrameState::Incomplete && aSocket->bytesAvailable() > 0)
    {
        buffer.value() += aSocket->read(InstanceRequestBytesWanted(buffer.value()));
        state = DecodeInstanceRequest(buffer.value(), message, size);
    }
    if (state == TFrameState::Incomplete)
        return;
    FBuffers.erase(buffer);
    if (state == TFrameState::Invalid)
    {
        aSocket->abort();
        return;
    }
    const QPointer<QLocalSocket> socket(aSocket);
    const qint32 answer = Dispatch(message);
    // The handler may have run an event loop in which the peer went away.
    if (!socket)
        return;
    socket->write(EncodeInstanceAnswer(answer));
    socket->disconnectFromServer();
}

qint32 TInstanceServer::Dispatch(const TInstanceMessage& aMessage)
{
    // No error of the window's handler may leave this event handler.
    try
    {
        switch (aMessage.Msg)
        {
        case WM_ACTIVATE_INSTANCE:
            BringForward();
            return 0;
        case WM_COMMAND_LINE:
        {
            // A modal dialog is the window that receives the hand-over then,
            // and a dialog does not handle it.
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != FMainWindow)
                return 0;
            return FHandler ? FHandler(aMessage) : 0;
        }
        case WM_ALLOW_MULTIPLE:
            return FHandler ? FHandler(aMessage) : 0;
        default:
            return 0;
        }
    }
    catch (const std::exception& e)
    {
        qWarning("Message %u of another instance failed: %s", aMessage.Msg, e.what());
    }
    catch (...)
    {
        qWarning("Message %u of another instance failed", aMessage.Msg);
    }
    return 0;
}

void TInstanceServer::BringForward()
{
    if (!FMainWindow)
        return;
    // The last active pop-up of the main window is its modal dialog, if any.
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = FMainWindow;
    // A main window hidden in the notification area comes back too.
    ShowAndRaise(FMainWindow);
    if (target != FMainWindow)
        ShowAndRaise(target);
}
