#include "TOneInstance.h"

#include "TCommandLine.h"
#include "uInstanceMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>

namespace
{
constexpr int kConnectTimeoutMs = 2000;
// The running instance answers from its GUI thread; give a busy one time,
// but never let a hung one keep this start waiting for ever.
constexpr int kAnswerTimeoutMs = 10000;
} // namespace

TOneInstance::TOneInstance(const QString& TheClassName) : FMainFrmClassName(TheClassName)
{
    Q_UNUSED(FAllowMultiple);
}

bool TOneInstance::ActivateOrClose(const QString& TheClassName)
{
    TOneInstance instance(TheClassName);
    if (!instance.FindMainFrm() || instance.AllowMultiple())
        return true;
    instance.ActivatePreviousInstance(instance.MainFrmHandle());
    // The caller goes on creating its window; the program ends as soon as
    // its event loop starts.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    return false;
}

bool TOneInstance::FindMainFrm()
{
    const QString name = InstanceServerName(FMainFrmClassName);
    QLocalSocket socket;
    // A socket left behind by an instance that crashed refuses the connection.
    if (!ConnectToInstance(socket, name))
        return false;
    socket.abort();
    FMainFrmHandle = name;
    return true;
}

bool TOneInstance::ConnectToInstance(QLocalSocket& aSocket, const QString& aName)
{
    // The command line goes only to the user's own instance: never through a
    // folder that someone else could have put a socket in, nor to a process
    // of another user.
    if (!InstanceServerFolderIsPrivate(aName))
        return false;
    aSocket.connectToServer(aName);
    if (!aSocket.waitForConnected(kConnectTimeoutMs))
        return false;
    if (PeerIsThisUser(aSocket.socketDescriptor()))
        return true;
    aSocket.abort();
    return false;
}

bool TOneInstance::QueryAllowMultiple(const QString& Wnd) const
{
    qint32 answer = 0;
    return SendInstanceMessage(Wnd, WM_ALLOW_MULTIPLE, QString(), answer) && answer == 1;
}

void TOneInstance::ActivatePreviousInstance(const QString& Wnd) const
{
    qint32 answer = 0;
    SendInstanceMessage(Wnd, WM_ACTIVATE_INSTANCE, QString(), answer);
    SendString(TCommandLine::GetProcessCommandLine(), Wnd, WM_COMMAND_LINE);
}

bool TOneInstance::SendString(const QString& Text, const QString& Wnd, quint32 Msg)
{
    qint32 answer = 0;
    return SendInstanceMessage(Wnd, Msg, Text, answer);
}

bool TOneInstance::SendInstanceMessage(const QString& Wnd, quint32 Msg, const QString& Text,
                                       qint32& aAnswer)
{
    aAnswer = 0;
    if (Wnd.isEmpty())
        return false;
    const QByteArray request = EncodeInstanceRequest({Msg, Text});
    if (request.size() - InstanceRequestHeaderSize > qsizetype(MaxInstanceTextBytes))
        return false;
    QLocalSocket socket;
    if (!ConnectToInstance(socket, Wnd))
        return false;
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    socket.write(request);
    while (socket.bytesToWrite() > 0)
    {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    QByteArray answer;
    for (;;)
    {
        answer += socket.read(InstanceAnswerSize - answer.size());
        switch (DecodeInstanceAnswer(answer, aAnswer))
        {
        case TFrameState::Complete:
            return true;
        case TFrameState::Invalid:
            return false;
        case TFrameState::Incomplete:
            break;
        }
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
}
