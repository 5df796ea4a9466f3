/*
 * Tests how a starting program finds a running one over a local socket, asks whether a second copy
 * may run and otherwise hands over its command line. Each test works in a temporary home, because
 * the socket's name follows from the environment. A TRunningInstance plays the running side on the
 * test's thread, while OffThread runs the starting side and keeps the event loop turning. The
 * later tests put folders, sockets and processes that are not the user's own in the way; those
 * that need root skip themselves without it.
 */
#include "TOneInstance.h"
#include "TCommandLine.h"
#include "TInstanceServer.h"
#include "TTempHome.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <QtEndian>
#include <future>
#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const QString kClass = QStringLiteral("TQorContactsClass666");

// The starting side blocks until the running side answers from its event
// loop, so in one process the starting side runs on a thread of its own.
template <class F> auto OffThread(F aWork)
{
    // std::launch::async forces a real thread; a deferred call would never become ready in the
    // loop below. The loop handles events about once a millisecond until the work is done, and
    // get() passes on its result or its exception.
    auto future = std::async(std::launch::async, std::move(aWork));
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return future.get();
}

// A running instance: a main window and its server recording what arrives.
class TRunningInstance
{
public:
    // aAllowMultiple is the answer to the query whether another copy may run; other messages are
    // answered with 0.
    explicit TRunningInstance(qint32 aAllowMultiple = 0)
        : FServer(kClass, &FWindow,
                  [this, aAllowMultiple](const TInstanceMessage& aMessage)
                  {
                      // Recorded before the throw, so a test of a failing handler can still see
                      // that the message arrived.
                      Received << aMessage;
                      if (ThrowOnMessage)
                          throw std::runtime_error("handler failed");
                      return aMessage.Msg == WM_ALLOW_MULTIPLE ? aAllowMultiple : 0;
                  })
    {
        FWindow.show();
    }
    QWidget& Window() { return FWindow; }
    TInstanceServer& Server() { return FServer; }

    QList<TInstanceMessage> Received;
    bool ThrowOnMessage = false;

private:
    // Declared before the server, which gets its address in the constructor: the window must exist
    // first and go last.
    QWidget FWindow;
    TInstanceServer FServer;
};

// Sends raw bytes as a peer that does not speak the protocol and tells
// whether the running instance cut the connection (answering nothing).
bool IsCutOff(const QString& aServerName, const QByteArray& aBytes)
{
    return OffThread(
        [&]
        {
            QLocalSocket socket;
            socket.connectToServer(aServerName);
            // No connection counts as "not cut off", so a test that expects a cut cannot pass just
            // because nothing listened.
            if (!socket.waitForConnected(2000))
                return false;
            socket.write(aBytes);
            socket.waitForBytesWritten(2000);
            // The other side may have cut the connection during the write already. Waiting for a
            // disconnect on an unconnected socket returns false, so the state is checked first.
            if (socket.state() != QLocalSocket::UnconnectedState &&
                !socket.waitForDisconnected(5000))
                return false;
            return socket.readAll().isEmpty();
        });
}

// A socket file as an instance that crashed leaves it: bound, nobody listening.
void LeaveStaleSocket(const QString& aPath)
{
    QDir().mkpath(QFileInfo(aPath).absolutePath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(aPath);
    // Strictly less leaves room for the closing zero, which the zero-filled address supplies.
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    // Closing the descriptor does not remove the file; that would take an unlink.
    ASSERT_TRUE(QFileInfo::exists(aPath));
}
} // namespace

TEST(OneInstance, FirstStartFindsNoInstance)
{
    TTempHome home;
    // With a fresh home there is no socket to find, so the start may go on.
    EXPECT_TRUE(TOneInstance::ActivateOrClose(kClass));
    TOneInstance instance(kClass);
    EXPECT_EQ(instance.MainFrmClassName(), kClass);
    EXPECT_TRUE(instance.MainFrmHandle().isEmpty());
    EXPECT_FALSE(instance.AllowMultiple());
}

TEST(OneInstance, QueryAllowsOnlyForAnswerOne)
{
    TTempHome home;
    // Exactly 1 means yes; 2 and -1 make sure that other values that are not zero do not count as
    // consent.
    for (const auto& [answer, allowed] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}})
    {
        TRunningInstance running(answer);
        ASSERT_TRUE(running.Server().Listen());
        EXPECT_EQ(
            OffThread(
                [&]
                { return TOneInstance(kClass).QueryAllowMultiple(running.Server().ServerName()); }),
            allowed)
            << answer;
        ASSERT_EQ(running.Received.size(), 1);
        // Compared with the bare number, so a changed value of the constant fails here even though
        // both sides of the test would still agree with each other.
        EXPECT_EQ(running.Received[0].Msg, 1038u);
    }
}

TEST(OneInstance, StartAllowedByRunningInstanceGoesOn)
{
    TTempHome home;
    TRunningInstance running(1);
    ASSERT_TRUE(running.Server().Listen());
    EXPECT_TRUE(OffThread([] { return TOneInstance::ActivateOrClose(kClass); }));
    // One message, the query: after a yes no command line may follow.
    EXPECT_EQ(running.Received.size(), 1);
}

TEST(OneInstance, HandsOverWholeCommandLineAndRestoresMinimisedWindow)
{
    TTempHome home;
    TRunningInstance running;
    ASSERT_TRUE(running.Server().Listen());
    running.Window().showMinimized();
    ASSERT_TRUE(running.Window().isMinimized());
    // Calls the hand-over directly, without the query before it, so exactly one message is
    // expected below.
    OffThread([&]
              { TOneInstance(kClass).ActivatePreviousInstance(running.Server().ServerName()); });
    // The handler of TRunningInstance does not touch the window, so it is the server that restores
    // it.
    EXPECT_FALSE(running.Window().isMinimized());
    ASSERT_EQ(running.Received.size(), 1);
    EXPECT_EQ(running.Received[0].Msg, 1037u);
    EXPECT_EQ(running.Received[0].Text, TCommandLine::GetProcessCommandLine());
}

TEST(OneInstance, LongTextTravelsWhole)
{
    TTempHome home;
    TRunningInstance running;
    ASSERT_TRUE(running.Server().Listen());
    // A million times é, which takes two bytes in UTF-8: a mix-up of characters and bytes would
    // cut the text, and it is far too long for a single read.
    const QString text = "\"/opt/qor/QorContacts.exe\" " + QString(1000000, QChar(0x00E9));
    EXPECT_TRUE(OffThread(
        [&] {
            return TOneInstance::SendString(text, running.Server().ServerName(), WM_COMMAND_LINE);
        }));
    ASSERT_EQ(running.Received.size(), 1);
    EXPECT_EQ(running.Received[0].Text, text);
}

TEST(OneInstance, ModalDialogTakesHandOverAndDropsIt)
{
    TTempHome home;
    TRunningInstance running(1);
    ASSERT_TRUE(running.Server().Listen());
    // While a modal dialog is open the hand-over is accepted but does not reach the handler, and
    // the dialog stays as it was.
    QDialog dialog(&running.Window());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    const QString name = running.Server().ServerName();
    OffThread([&] { TOneInstance(kClass).ActivatePreviousInstance(name); });
    EXPECT_TRUE(running.Received.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    // The query goes to the main window itself.
    EXPECT_TRUE(OffThread([&] { return TOneInstance(kClass).QueryAllowMultiple(name); }));
}

TEST(OneInstance, FailingHandlerAnswersNo)
{
    TTempHome home;
    TRunningInstance running(1);
    // The handler would answer 1, so a no can only come from the exception, which must not leave
    // the server either.
    running.ThrowOnMessage = true;
    ASSERT_TRUE(running.Server().Listen());
    EXPECT_FALSE(OffThread(
        [&] { return TOneInstance(kClass).QueryAllowMultiple(running.Server().ServerName()); }));
    EXPECT_EQ(running.Received.size(), 1);
}

TEST(OneInstance, PeersThatDoNotSpeakTheProtocolAreCutOff)
{
    TTempHome home;
    TRunningInstance running(1);
    // Short, so that the half request below is cut off well within the five seconds that IsCutOff
    // waits.
    running.Server().SetReadTimeout(200);
    ASSERT_TRUE(running.Server().Listen());
    const QString name = running.Server().ServerName();

    EXPECT_TRUE(IsCutOff(name, "GET / HTTP/1.0\r\n\r\n"));
    QByteArray overlong = EncodeInstanceRequest({WM_COMMAND_LINE, QString()});
    // Writes 4294967295 over the bytes at offsets 8 to 11 of the header while only 1000 bytes
    // follow. The server must refuse at once and not wait for, or make room for, that much.
    qToBigEndian<quint32>(0xFFFFFFFF, overlong.data() + 8);
    EXPECT_TRUE(IsCutOff(name, overlong + QByteArray(1000, 'x')));
    // Silent after half a request: cut off after the read time-out.
    EXPECT_TRUE(IsCutOff(name, EncodeInstanceRequest({WM_COMMAND_LINE, "abcdef"}).left(14)));
    // None of the three got as far as the handler.
    EXPECT_TRUE(running.Received.isEmpty());

    // The instance still answers a proper start.
    EXPECT_TRUE(OffThread([&] { return TOneInstance(kClass).QueryAllowMultiple(name); }));
}

TEST(OneInstance, InvalidTextArrivesEmpty)
{
    TTempHome home;
    TRunningInstance running;
    ASSERT_TRUE(running.Server().Listen());
    QByteArray frame = EncodeInstanceRequest({WM_COMMAND_LINE, "abc"});
    // The byte 0xC0 never occurs in valid UTF-8. The whole text is then dropped: not even the
    // intact "bc" after it arrives.
    frame[InstanceRequestHeaderSize] = char(0xC0);
    OffThread(
        [&]
        {
            QLocalSocket socket;
            socket.connectToServer(running.Server().ServerName());
            socket.waitForConnected(2000);
            socket.write(frame);
            socket.waitForBytesWritten(2000);
            // The answer comes after the handler has run, so waiting for it keeps the socket open
            // until the message is recorded.
            socket.waitForReadyRead(5000);
        });
    ASSERT_EQ(running.Received.size(), 1);
    EXPECT_EQ(running.Received[0].Text, "");
}

// A peer may send its request in several writes; the running instance must keep what
// earlier reads brought, whichever way the frame is cut.
struct TSplitCase
{
    const char* Name;
    QList<qsizetype> Cuts; // offsets into the frame where a write ends
};

class OneInstanceSplit : public ::testing::TestWithParam<TSplitCase>
{
};

// Sends one frame in the pieces the case gives and checks three things: the text arrives whole,
// exactly one answer comes back, and no read was asked for with a negative size on the way.
TEST_P(OneInstanceSplit, RequestInSeveralWritesArrivesWhole)
{
    TTempHome home;
    TRunningInstance running;
    ASSERT_TRUE(running.Server().Listen());
    const QString text = QStringLiteral("QorContacts.exe --open \"a b\" c");
    const QByteArray frame = EncodeInstanceRequest({WM_COMMAND_LINE, text});
    QList<qsizetype> cuts = GetParam().Cuts;
    // The end of the frame is the last cut, so {3, 9} gives the writes 0 to 3, 3 to 9 and 9 to the
    // end.
    cuts << frame.size();
    // Qt warns when a read is asked for a negative size; that must not happen.
    static bool negativeRead = false;
    // The flag is static because a message handler is a plain function and its lambda can capture
    // nothing. It outlives one case, so each run has to clear it.
    negativeRead = false;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& aMessage)
        {
            if (aMessage.contains("maxSize"))
                negativeRead = true;
        });
    QByteArray answer;
    OffThread(
        [&]
        {
            QLocalSocket socket;
            socket.connectToServer(running.Server().ServerName());
            socket.waitForConnected(2000);
            qsizetype from = 0;
            for (const qsizetype cut : cuts)
            {
                socket.write(frame.mid(from, cut - from));
                socket.waitForBytesWritten(2000);
                from = cut;
                // Gives the running side time to read each write on its own.
                QThread::msleep(50);
            }
            // The socket stays open until the answer is there; leaving earlier would close it
            // under the running side.
            if (socket.waitForReadyRead(5000))
                answer = socket.readAll();
        });
    // Put back before the checks, so that messages printed from here on are not swallowed.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(negativeRead);
    // Compared as a whole, so a second answer sent for the same frame would show if it arrived in
    // the same read.
    EXPECT_EQ(answer, EncodeInstanceAnswer(0));
    ASSERT_EQ(running.Received.size(), 1);
    EXPECT_EQ(running.Received[0].Text, text);
}

// The cuts fall inside the header, on its end and inside the text. ByteByByte sends twenty single
// bytes and then the rest in one write, so the change from header to text is also met in tiny
// steps.
INSTANTIATE_TEST_SUITE_P(
    Cuts, OneInstanceSplit,
    ::testing::Values(TSplitCase{"HeaderThenText", {InstanceRequestHeaderSize}},
                      TSplitCase{"HeaderThenTextInTwo",
                                 {InstanceRequestHeaderSize, InstanceRequestHeaderSize + 5}},
                      TSplitCase{"InsideTheHeader", {3, 9}},
                      TSplitCase{"HeaderAndPartOfTheText", {InstanceRequestHeaderSize + 4}},
                      TSplitCase{"ByteByByte", {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(OneInstance, StaleSocketDoesNotBlockNextStart)
{
    TTempHome home;
    const QString name = InstanceServerName(kClass);
    LeaveStaleSocket(name);
    // A file nobody listens on counts as no instance, so the start goes on.
    EXPECT_TRUE(TOneInstance::ActivateOrClose(kClass));
    TRunningInstance running(1);
    // Listening has to take over the name although the old file is still there, and the query
    // below proves that the new socket answers.
    ASSERT_TRUE(running.Server().Listen());
    EXPECT_TRUE(OffThread([&] { return TOneInstance(kClass).QueryAllowMultiple(name); }));
}

TEST(OneInstance, SecondServerOfLiveInstanceIsRefused)
{
    TTempHome home;
    TRunningInstance first;
    ASSERT_TRUE(first.Server().Listen());
    TRunningInstance second;
    // Clearing away stale sockets must not go so far as to remove one that a live instance still
    // serves.
    EXPECT_FALSE(second.Server().Listen());
    // The first keeps its socket.
    EXPECT_TRUE(QFileInfo::exists(first.Server().ServerName()));
}

TEST(OneInstance, ProgramsAndHomesDoNotMeet)
{
    TTempHome home;
    TRunningInstance running(1);
    ASSERT_TRUE(running.Server().Listen());
    // Another class name leads to another socket, so this start does not meet the running
    // instance.
    EXPECT_TRUE(TOneInstance::ActivateOrClose("TQorOptionsViewClass666"));
    {
        // The inner home replaces the environment for this block only; its destructor puts back
        // the values of the outer one, where the instance is still running.
        TTempHome other;
        EXPECT_TRUE(TOneInstance::ActivateOrClose(kClass));
    }
    EXPECT_TRUE(running.Received.isEmpty());
}

TEST(OneInstance, SocketIsForTheUserAlone)
{
    TTempHome home;
    TRunningInstance running;
    ASSERT_TRUE(running.Server().Listen());
    // The bits of group and others; the owner's bits are left out, since their exact value does
    // not matter here.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(running.Server().ServerName()).permissions() & others, 0);
}

TEST(OneInstance, LongHomeWithoutRuntimeFolderUsesPrivateTempFolder)
{
    TTempHome home;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    // The folder name alone has 120 characters, and a socket address on Linux holds 108 bytes for
    // the whole path, so no socket fits under the configuration folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.Path() + "/" + QString(120, 'c')));
    {
        // The block ends the server before the environment is put back below.
        TRunningInstance running(1);
        ASSERT_TRUE(running.Server().Listen());
        const QFileInfo folder(QFileInfo(running.Server().ServerName()).absolutePath());
        EXPECT_EQ(folder.absoluteFilePath(),
                  QDir::tempPath() + "/qor-" + QString::number(getuid()));
        EXPECT_EQ(folder.permissions() &
                      (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                  0);
        // The name is computed afresh here, so this also shows that both sides arrive at the same
        // fallback folder.
        EXPECT_TRUE(OffThread(
            [&] { return TOneInstance(kClass).QueryAllowMultiple(InstanceServerName(kClass)); }));
    }
    if (!savedRuntime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

// ---- sockets that are not the user's own ----

namespace
{
// The fallback folder of the socket, $TMPDIR/qor-<uid>, which any user can
// make first: no runtime folder and a configuration path too long for a
// socket. TMPDIR points into the test's home, so the real temporary folder
// is never touched.
class TFallbackFolder
{
public:
    // FHome is built before this body runs and has then saved the XDG variables, so they can be
    // changed freely here. TMPDIR is not among those it saves, which is why it is kept in
    // FSavedTemp.
    TFallbackFolder()
    {
        FSavedTemp = qgetenv("TMPDIR");
        QDir().mkpath(FHome.Path() + "/tmp");
        qputenv("TMPDIR", QFile::encodeName(FHome.Path() + "/tmp"));
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FHome.Path() + "/" + QString(120, 'c')));
    }
    ~TFallbackFolder()
    {
        // qgetenv gives an empty value for an unset variable, so empty is put back by unsetting.
        // FHome restores the XDG variables after this body.
        if (FSavedTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", FSavedTemp);
    }
    // Works out the expected path by itself and does not ask the code under test for it.
    QString Folder() const { return FHome.Path() + "/tmp/qor-" + QString::number(getuid()); }
    QString Name() const { return InstanceServerName(kClass); }

private:
    TTempHome FHome;
    QByteArray FSavedTemp;
};

// Changing a file's owner or becoming another user takes root, so this gives null for an ordinary
// user, as it does when there is no user nobody. Callers check it before they go on.
const passwd* Nobody()
{
    return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
}

// Runs aWork in a child process as the user nobody; its result is the
// child's exit code. The child makes system calls only.
pid_t RunAsNobody(const std::function<int()>& aWork)
{
    // Looked up before the fork: a child forked from a program with threads should not call
    // library functions that may need a lock held by a thread it does not have.
    const passwd* nobody = Nobody();
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // The order matters: once the user id is given up, the process has no right to change its
        // groups any more. Exit code 100 keeps a failure here apart from the results of aWork.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(100);
        ::_exit(aWork());
    }
    return pid;
}

// The exit code of the child, the event loop running meanwhile.
int ExitCodeOf(pid_t aChild)
{
    int status = 0;
    // waitpid gives 0 while the child still runs. A blocking wait would stop the event loop, and
    // with it the server the child is talking to.
    while (::waitpid(aChild, &status, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TForeignFolderCase
{
    const char* Name;
    // True for a case that changes the owner; without root or the user nobody it is skipped.
    bool NeedsRoot;
    // Makes aFolder so that it is not the user's alone.
    std::function<void(const QString& aFolder, const QString& aHome)> Make;
};

class OneInstanceForeignFolder : public ::testing::TestWithParam<TForeignFolderCase>
{
};
} // namespace

// The folder is spoilt first and then a server is set up in it under the very name the start will
// look for. The start must treat this as no instance and go on, and sending directly must fail
// too.
TEST_P(OneInstanceForeignFolder, TheStartSendsNothingThereAndNoInstanceListensThere)
{
    if (GetParam().NeedsRoot && !Nobody())
        GTEST_SKIP() << "needs root and the user nobody";
    TFallbackFolder fallback;
    // The second argument is the folder's parent, the temporary folder inside the home, where the
    // link case makes its target.
    GetParam().Make(fallback.Folder(), QFileInfo(fallback.Folder()).absolutePath());
    // Someone else's instance waits under the expected name.
    QLocalServer foreign;
    ASSERT_TRUE(foreign.listen(fallback.Name()));

    EXPECT_TRUE(TOneInstance::ActivateOrClose(kClass));
    EXPECT_FALSE(foreign.hasPendingConnections());
    EXPECT_FALSE(
        TOneInstance::SendString("QorContacts.exe /secret", fallback.Name(), WM_COMMAND_LINE));
    // Checked again after the direct send, which does not pass through the start's own decision.
    EXPECT_FALSE(foreign.hasPendingConnections());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneInstanceForeignFolder,
    ::testing::Values(
        TForeignFolderCase{"OwnedByAnotherUser", true,
                           [](const QString& aFolder, const QString&)
                           {
                               ASSERT_TRUE(QDir().mkpath(aFolder));
                               ::chmod(QFile::encodeName(aFolder).constData(), 0700);
                               // The mode was set to 0700 before, so the owner is the one thing
                               // wrong with this folder.
                               ASSERT_EQ(::chown(QFile::encodeName(aFolder).constData(),
                                                 Nobody()->pw_uid, Nobody()->pw_gid),
                                         0);
                           }},
        TForeignFolderCase{"OpenToEveryone", false,
                           [](const QString& aFolder, const QString&)
                           {
                               ASSERT_TRUE(QDir().mkpath(aFolder));
                               // Set with chmod because the umask would take bits away from a mode
                               // given on creation.
                               ASSERT_EQ(::chmod(QFile::encodeName(aFolder).constData(), 0777), 0);
                           }},
        TForeignFolderCase{"ALinkToAnotherFolder", false,
                           [](const QString& aFolder, const QString& aTemp)
                           {
                               // The target is the user's own and private, so the refusal has to
                               // come from the link itself and not from where it leads.
                               ASSERT_TRUE(QDir().mkpath(aTemp + "/elsewhere"));
                               ::chmod(QFile::encodeName(aTemp + "/elsewhere").constData(), 0700);
                               ASSERT_TRUE(QFile::link(aTemp + "/elsewhere", aFolder));
                           }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(OneInstance, NoInstanceListensInAFolderOfAnotherUser)
{
    if (!Nobody())
        GTEST_SKIP() << "needs root and the user nobody";
    TFallbackFolder fallback;
    ASSERT_TRUE(QDir().mkpath(fallback.Folder()));
    ::chmod(QFile::encodeName(fallback.Folder()).constData(), 0700);
    // Root may create files in this folder all the same, so a refusal to listen comes from looking
    // at the owner and not from a failed system call.
    ASSERT_EQ(::chown(QFile::encodeName(fallback.Folder()).constData(), Nobody()->pw_uid,
                      Nobody()->pw_gid),
              0);
    TRunningInstance running;
    EXPECT_FALSE(running.Server().Listen());
    // The refusal must come before the bind, or clean up after it: no socket file may be left.
    EXPECT_FALSE(QFileInfo::exists(fallback.Name()));
}

TEST(OneInstance, TheStartTalksToNoProcessOfAnotherUser)
{
    // Here the folder is in order and it is the listening process that belongs to someone else, so
    // looking at the folder alone would not be enough.
    if (!Nobody())
        GTEST_SKIP() << "needs root and the user nobody";
    TTempHome home;
    const QString name = InstanceServerName(kClass);
    ASSERT_TRUE(PrepareInstanceServerFolder(name));
    // Bound in the user's private folder, then listening as another user.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    memcpy(address.sun_path, path.constData(), path.size());
    // Bound by root, since nobody could not enter the private folder. The child inherits the
    // descriptor and needs no path.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The child reports through this pipe that it listens; without it the start could run too
    // early and pass only because nobody was listening yet.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = RunAsNobody(
        [&]
        {
            // On Linux the credentials a connecting side sees are those in effect at the call of
            // listen, so it is made in the child after the change of user.
            if (::listen(fd, 5) != 0)
                return 1;
            char done = 1;
            ::write(ready[1], &done, 1);
            ::pause();
            return 0;
        });
    ::close(fd);
    char done = 0;
    // Blocks until the child's byte arrives, that is, until the socket is listening.
    ASSERT_EQ(::read(ready[0], &done, 1), 1);

    EXPECT_TRUE(TOneInstance::ActivateOrClose(kClass));
    // The start's own decision is passed over here, so sending has to check the other side by
    // itself.
    EXPECT_FALSE(TOneInstance::SendString("QorContacts.exe /secret", name, WM_COMMAND_LINE));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// The reverse of the test before: the instance is the user's own and the connecting process is
// not. The file modes are opened on purpose so that the connection succeeds and the server has to
// turn the caller away itself.
TEST(OneInstance, TheRunningInstanceHearsNoProcessOfAnotherUser)
{
    if (!Nobody())
        GTEST_SKIP() << "needs root and the user nobody";
    TTempHome home;
    TRunningInstance running;
    ASSERT_TRUE(running.Server().Listen());
    // As on a file system that keeps no modes: the socket can be reached.
    const QString name = running.Server().ServerName();
    // Goes from the socket's folder up to the home. 0711 lets others pass through a folder without
    // listing it, and one closed folder on the way would already stop the connection.
    for (QString folder = QFileInfo(name).absolutePath(); folder.startsWith(home.Path());
         folder = QFileInfo(folder).absolutePath())
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
    // Connecting to a socket file on Linux needs write permission on it.
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0777), 0);
    // The path and the request are made before the fork, so the child has nothing left to build
    // and can keep to system calls.
    const QByteArray path = QFile::encodeName(name);
    const QByteArray request = EncodeInstanceRequest({WM_COMMAND_LINE, "QorContacts.exe /evil"});

    // 0: cut off without an answer, 1: answered, 2: not even connected,
    // 3: neither answered nor cut off.
    const pid_t child = RunAsNobody(
        [&]
        {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            memcpy(address.sun_path, path.constData(), path.size());
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
                return 2;
            ::send(fd, request.constData(), request.size(), MSG_NOSIGNAL);
            pollfd wait{fd, POLLIN, 0};
            char answer[InstanceAnswerSize];
            // Anything but 1 means that nothing happened within five seconds or that poll failed.
            if (::poll(&wait, 1, 5000) != 1)
                return 3;
            // A closed connection also wakes poll, and read then gives 0 bytes, so 0 stands for a
            // cut and more than 0 for an answer.
            return ::read(fd, answer, sizeof answer) > 0 ? 1 : 0;
        });

    // Exit code 0 also shows that the connection was made: had connect failed, it would be 2, and
    // the empty list below would prove nothing.
    EXPECT_EQ(ExitCodeOf(child), 0);
    EXPECT_TRUE(running.Received.isEmpty());
}
