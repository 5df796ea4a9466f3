#pragma once

#include "uInstanceMessages.h"

#include <QHash>
#include <QLocalServer>
#include <QPointer>
#include <functional>

class QLocalSocket;
class QWidget;

// The running side of the single-instance rule: listens under the main
// window's class name for the current user and hands the messages of a
// starting instance to the main window, one at a time, on the GUI thread.
// The starting instance waits for each answer. A request to come forward is
// carried out here; the query and the command line go to the handler.
class TInstanceServer : public QObject
{
public:
    // Returns the message result: for WM_ALLOW_MULTIPLE 1 allows a further
    // instance; ignored for WM_COMMAND_LINE.
    using TMessageHandler = std::function<qint32(const TInstanceMessage& aMessage)>;

    TInstanceServer(const QString& aClassName, QWidget* aMainWindow, TMessageHandler aHandler,
                    QObject* aParent = nullptr);
    ~TInstanceServer() override;

    // Starts listening. A socket left by an instance that crashed is taken
    // over; false when another instance is running or no socket can be made.
    bool Listen();
    bool IsListening() const { return FServer.isListening(); }
    QString ServerName() const { return FName; }

    // How long a peer may take to send its whole request before it is cut off.
    void SetReadTimeout(int aMilliseconds) { FReadTimeoutMs = aMilliseconds; }

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* aSocket);
    qint32 Dispatch(const TInstanceMessage& aMessage);
    void BringForward();

    QString FName;
    QPointer<QWidget> FMainWindow;
    TMessageHandler FHandler;
    QLocalServer FServer;
    QHash<QLocalSocket*, QByteArray> FBuffers;
    int FReadTimeoutMs = 5000;
};
