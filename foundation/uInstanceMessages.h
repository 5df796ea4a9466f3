#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The messages that a starting program sends to the running instance of the
// same program, and how they travel: over a local socket that the running
// instance's main window listens on, one request and one answer per
// connection. The numbers keep the meaning they have as window messages.

// Answered with 1 when a further instance may run.
inline constexpr quint32 WM_ALLOW_MULTIPLE = 1038; // WM_USER + 14
// Carries the starting instance's whole command line; no answer.
inline constexpr quint32 WM_COMMAND_LINE = 1037; // WM_USER + 13
// Not a window message: asks the running instance to come to the front.
inline constexpr quint32 WM_ACTIVATE_INSTANCE = 0;

// Longest text a request may carry, in UTF-8 bytes; a command line is far
// shorter, so a longer one is refused rather than read.
inline constexpr quint32 MaxInstanceTextBytes = 4 * 1024 * 1024;

struct TInstanceMessage
{
    quint32 Msg = 0;
    QString Text; // empty when the text was no valid UTF-8
};

// The local socket of the main window of this class for the current user,
// derived from the environment: in the product's configuration folder, or,
// where that path is too long for a socket, a name unique to that folder in
// $XDG_RUNTIME_DIR (else in a folder of the user's own in the temporary folder).
QString InstanceServerName(const QString& aClassName);

// Creates the folder of the socket with access for the user alone, and takes
// the access of others from one of the user's own. False when the socket
// cannot be made there, or the folder is not private (see below).
bool PrepareInstanceServerFolder(const QString& aServerName);

// True when the folder of the socket aServerName is no link, belongs to the
// user and nobody else may enter it: only then may a socket found there be
// taken for the user's own. Both sides check it; another user can make the
// folder in the shared temporary folder first.
bool InstanceServerFolderIsPrivate(const QString& aServerName);

// True when the process at the other end of the connected local socket
// aSocketDescriptor runs as the same user as this one.
bool PeerIsThisUser(qintptr aSocketDescriptor);

QByteArray EncodeInstanceRequest(const TInstanceMessage& aMessage);
QByteArray EncodeInstanceAnswer(qint32 aAnswer);

enum class TFrameState
{
    Incomplete, // more bytes are needed
    Complete,
    Invalid // not a frame of ours, or a text longer than allowed
};
// aSize tells how many bytes the whole frame takes once the header is known.
TFrameState DecodeInstanceRequest(const QByteArray& aBuffer, TInstanceMessage& aMessage,
                                  qsizetype& aSize);
// How many more bytes the request begun in aBuffer needs: the rest of the
// header while that is incomplete, then the rest of the text; 0 once the
// request is complete or cannot become one.
qsizetype InstanceRequestBytesWanted(const QByteArray& aBuffer);
TFrameState DecodeInstanceAnswer(const QByteArray& aBuffer, qint32& aAnswer);
inline constexpr qsizetype InstanceRequestHeaderSize = 12;
inline constexpr qsizetype InstanceAnswerSize = 8;
