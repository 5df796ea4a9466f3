/*
 * Names the socket through which a starting program reaches a running one, checks who stands
 * behind it, and turns messages into byte frames and back. InstanceServerName gives the path; the
 * folder check belongs before using it, PeerIsThisUser after connecting. The decoders keep no
 * state: the caller collects bytes in a buffer and passes the whole buffer each time, until the
 * result is no longer Incomplete.
 */
#include "uInstanceMessages.h"

#include "SpecialFolders.h"
#include "uPrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QByteArray kRequestMagic = QByteArrayLiteral("QORM");
const QByteArray kAnswerMagic = QByteArrayLiteral("QORA");
// sun_path holds 108 bytes with the terminating zero; stay clear of it.
constexpr qsizetype kMaxSocketPath = 100;

QString SafeFileName(const QString& aName)
{
    QString result;
    // isLetterOrNumber() also accepts letters outside ASCII, hence the second test. Each rejected
    // character becomes one underscore, slashes too, so the name stays a single path component:
    // "My App-é" gives "My_App__".
    for (QChar c : aName)
        result += (c.isLetterOrNumber() && c.unicode() < 128) || c == '_' ? c : QChar('_');
    return result;
}

QString PrivateTempFolder()
{
    return QDir::tempPath() + "/qor-" + QString::number(getuid());
}

// The user's runtime folder, else a folder of the user's own in the shared
// temporary folder (made private by PrepareInstanceServerFolder, checked by
// both sides).
QString RuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime);
    return PrivateTempFolder();
}

void PutUInt32(QByteArray& aTarget, quint32 aValue)
{
    char bytes[4];
    // Fixed byte order, so a frame reads the same everywhere: 1037 is stored as 00 00 04 0D.
    qToBigEndian(aValue, bytes);
    aTarget.append(bytes, 4);
}

quint32 GetUInt32(const QByteArray& aSource, qsizetype aOffset)
{
    // Reads four bytes without a bounds check; callers test the buffer's size first.
    return qFromBigEndian<quint32>(aSource.constData() + aOffset);
}

// True while aBuffer can still become a frame starting with aMagic.
bool StartsLike(const QByteArray& aBuffer, const QByteArray& aMagic)
{
    // Compares only the bytes present: an empty buffer or "QO" passes and is then Incomplete,
    // while "QX" fails at once.
    const qsizetype n = qMin(aBuffer.size(), aMagic.size());
    return aBuffer.left(n) == aMagic.left(n);
}
} // namespace

QString InstanceServerName(const QString& aClassName)
{
    const QString className = SafeFileName(aClassName);
    const QString config = GetOstrelConfigFolder();
    const QString inConfig = config + "/" + className + ".instance";
    // The limit applies to encoded bytes, not characters, so a path with accents can exceed it
    // sooner than its length suggests.
    if (!config.isEmpty() && QFile::encodeName(inConfig).size() <= kMaxSocketPath)
        return inConfig;
    // Both programs must see the same configuration folder to arrive at the same name. The first
    // 16 hex digits of the hash stand in for the long path.
    const QByteArray key =
        QCryptographicHash::hash(config.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return RuntimeFolder() + "/qor-" + QString::number(getuid()) + "-" + QString::fromLatin1(key) +
           "-" + className;
}

bool PrepareInstanceServerFolder(const QString& aServerName)
{
    const QString folder = QFileInfo(aServerName).absolutePath();
    if (!MakePrivatePath(folder))
        return false;
    // A folder of ours that others could enter (made by an older release)
    // becomes private; one of anybody else's stays unused.
    TightenPrivatePath(folder);
    // The answer comes from a fresh look at the folder, so a failed attempt to tighten it shows up
    // here as false.
    return InstanceServerFolderIsPrivate(aServerName);
}

bool InstanceServerFolderIsPrivate(const QString& aServerName)
{
    // Whoever can write to the folder can put a socket of their own under
    // the expected name; whoever owns it can let anyone do so.
    struct stat info = {};
    const QByteArray folder = QFile::encodeName(QFileInfo(aServerName).absolutePath());
    // lstat() does not follow a link, so a link to a private folder fails S_ISDIR. Any single
    // permission bit for group or others is enough for false: mode 0700 passes, 0710 does not.
    return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool PeerIsThisUser(qintptr aSocketDescriptor)
{
    struct ucred peer = {};
    socklen_t size = sizeof peer;
    return aSocketDescriptor >= 0 &&
           ::getsockopt(int(aSocketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

QByteArray EncodeInstanceRequest(const TInstanceMessage& aMessage)
{
    const QByteArray text = aMessage.Text.toUtf8();
    // Layout: magic in bytes 0 to 3, Msg in 4 to 7, text length in 8 to 11, text from 12. The text
    // "ab" makes a frame of 14 bytes.
    QByteArray frame = kRequestMagic;
    PutUInt32(frame, aMessage.Msg);
    PutUInt32(frame, static_cast<quint32>(text.size()));
    return frame + text;
}

QByteArray EncodeInstanceAnswer(qint32 aAnswer)
{
    QByteArray frame = kAnswerMagic;
    PutUInt32(frame, static_cast<quint32>(aAnswer));
    return frame;
}

TFrameState DecodeInstanceRequest(const QByteArray& aBuffer, TInstanceMessage& aMessage,
                                  qsizetype& aSize)
{
    // Set before any return, so that InstanceRequestBytesWanted can work out the rest of a header
    // that is still incomplete.
    aSize = InstanceRequestHeaderSize;
    if (!StartsLike(aBuffer, kRequestMagic))
        return TFrameState::Invalid;
    if (aBuffer.size() < InstanceRequestHeaderSize)
        return TFrameState::Incomplete;
    const quint32 length = GetUInt32(aBuffer, 8);
    // Tested before the text is awaited, so an oversized length ends the exchange instead of
    // making the reader collect that much.
    if (length > MaxInstanceTextBytes)
        return TFrameState::Invalid;
    aSize = InstanceRequestHeaderSize + length;
    if (aBuffer.size() < aSize)
        return TFrameState::Incomplete;
    aMessage.Msg = GetUInt32(aBuffer, 4);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens on assignment to the QString, so hasError() has to be asked
    // afterwards. A bad text is dropped, but the request still completes with its number.
    const QString text = decoder.decode(aBuffer.mid(InstanceRequestHeaderSize, length));
    aMessage.Text = decoder.hasError() ? QString() : text;
    return TFrameState::Complete;
}

qsizetype InstanceRequestBytesWanted(const QByteArray& aBuffer)
{
    TInstanceMessage message;
    qsizetype size = 0;
    if (DecodeInstanceRequest(aBuffer, message, size) != TFrameState::Incomplete)
        return 0;
    // An empty buffer gives 12; a header announcing 5 bytes gives 5; with 14 of those 17 bytes
    // held, it gives 3.
    return size - aBuffer.size();
}

TFrameState DecodeInstanceAnswer(const QByteArray& aBuffer, qint32& aAnswer)
{
    if (!StartsLike(aBuffer, kAnswerMagic))
        return TFrameState::Invalid;
    if (aBuffer.size() < InstanceAnswerSize)
        return TFrameState::Incomplete;
    aAnswer = static_cast<qint32>(GetUInt32(aBuffer, 4));
    return TFrameState::Complete;
}
