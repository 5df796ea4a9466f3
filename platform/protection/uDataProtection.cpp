/*
 * Seals data with libsodium's secret-key encryption under a key kept in a file in the user's
 * configuration folder. Sealing loads the key, creating it if it is missing, and then writes
 * header, nonce and sealed data into one blob. Opening checks the header, reads the key without
 * ever creating it, and verifies the data while decrypting. Sealing reports trouble by exception,
 * opening by an empty result. No key is kept between calls; the file is the shared state, and its
 * creation is arranged so that concurrent first users end up with the same key.
 */
#include "uDataProtection.h"

#include "SpecialFolders.h"
#include "uPrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr char kMagic[4] = {'Q', 'P', 'R', 'T'};
constexpr unsigned char kVersion = 1;
constexpr qsizetype kHeaderSize = sizeof(kMagic) + 1 + crypto_secretbox_NONCEBYTES;

// Wiped when it goes out of scope, so the key does not linger in freed memory.
class TUserKey
{
public:
    // sodium_memzero is used because a compiler may drop a plain memset on memory that is about to
    // die.
    ~TUserKey() { sodium_memzero(FBytes.data(), FBytes.size()); }
    unsigned char* Data() { return FBytes.data(); }

private:
    std::array<unsigned char, crypto_secretbox_KEYBYTES> FBytes{};
};

// Closes the descriptor on every way out, exceptions included. Copying is disabled because two
// owners would close the same number twice.
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int aFd) : FFd(aFd) {}
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

void InitSodium()
{
    // sodium_init may be called repeatedly and returns 1 when the library is already set up, so
    // only a negative result is a failure.
    if (sodium_init() < 0)
        throw EDataProtectionException(QStringLiteral("The cryptography library cannot start"));
}

// Call this before anything else that may change errno.
QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A read may deliver fewer bytes than asked for, so the loop goes on from where the last one
// stopped. An interrupted call is repeated; the end of the file before aSize bytes counts as
// failure.
bool ReadExactly(int aFd, unsigned char* aBuffer, size_t aSize)
{
    size_t done = 0;
    while (done < aSize)
    {
        const ssize_t got = ::read(aFd, aBuffer + done, aSize - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// Handles partial and interrupted writes in the same way as ReadExactly.
bool WriteExactly(int aFd, const unsigned char* aBuffer, size_t aSize)
{
    size_t done = 0;
    while (done < aSize)
    {
        const ssize_t put = ::write(aFd, aBuffer + done, aSize - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Missing is kept apart from Unusable because only a missing key may be created. Replacing an
// existing one would make every blob sealed with it impossible to open.
enum class TKeyRead
{
    Read,
    Missing,
    Unusable
};

// Fills aProblem only for Unusable. aKey holds a complete key only when the result is Read.
TKeyRead ReadKeyFile(const QString& aFileName, TUserKey& aKey, QString& aProblem)
{
    const QByteArray name = QFile::encodeName(aFileName);
    // O_NOFOLLOW makes the open fail when the key's name is a symbolic link, which then counts as
    // unusable.
    TFileDescriptor fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0)
    {
        // Also the result when the folder does not exist yet.
        if (errno == ENOENT)
            return TKeyRead::Missing;
        aProblem = ErrnoText();
        return TKeyRead::Unusable;
    }
    struct stat info;
    // Checked on the open descriptor, so the answer concerns the very file that is read next. Any
    // size other than 32 bytes is refused.
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != static_cast<off_t>(crypto_secretbox_KEYBYTES))
    {
        aProblem = QStringLiteral("it is not a key file");
        return TKeyRead::Unusable;
    }
    if (!ReadExactly(fd.Get(), aKey.Data(), crypto_secretbox_KEYBYTES))
    {
        aProblem = QStringLiteral("it cannot be read");
        return TKeyRead::Unusable;
    }
    return TKeyRead::Read;
}

// Writes a new key beside the final name and links it into place, so that of
// two processes creating the key at once exactly one key wins and both use it.
void CreateKeyFile(const QString& aFileName)
{
    const QString folder = QFileInfo(aFileName).absolutePath();
    if (!MakePrivatePath(folder))
        throw EDataProtectionException(
            QStringLiteral("The folder %1 for the user key cannot be created").arg(folder));
    // Must be in the same folder, since a hard link cannot cross file systems. mkstemp replaces
    // the X characters in this buffer, so afterwards it holds the real name that link and unlink
    // need.
    QByteArray temp = QFile::encodeName(aFileName) + ".XXXXXX";
    // mkstemp creates the file with mode 0600.
    TFileDescriptor fd(::mkstemp(temp.data()));
    if (fd.Get() < 0)
        throw EDataProtectionException(
            QStringLiteral("The user key %1 cannot be created: %2").arg(aFileName, ErrnoText()));
    TUserKey key;
    randombytes_buf(key.Data(), crypto_secretbox_KEYBYTES);
    // The contents are flushed to disk before the final name appears, so that name never refers to
    // a half-written key.
    const bool written =
        WriteExactly(fd.Get(), key.Data(), crypto_secretbox_KEYBYTES) && ::fsync(fd.Get()) == 0;
    // link does not replace an existing file. EEXIST therefore means that another creator came
    // first, and it counts as success: the key made here is dropped and the caller reads the other
    // one.
    const bool linked =
        written && (::link(temp.constData(), QFile::encodeName(aFileName).constData()) == 0 ||
                    errno == EEXIST);
    // Saved now because unlink may change errno.
    const QString problem = ErrnoText();
    ::unlink(temp.constData());
    if (!linked)
        throw EDataProtectionException(
            QStringLiteral("The user key %1 cannot be created: %2").arg(aFileName, problem));
}

void LoadOrCreateKey(TUserKey& aKey)
{
    const QString fileName = GetUserKeyFileName();
    if (fileName.isEmpty())
        throw EDataProtectionException(
            QStringLiteral("The user key cannot be found: no home folder is set"));
    QString problem;
    TKeyRead state = ReadKeyFile(fileName, aKey, problem);
    if (state == TKeyRead::Missing)
    {
        CreateKeyFile(fileName);
        // The key is always taken from the file, even just after creating it, because the file may
        // hold the key of another process that won the race.
        state = ReadKeyFile(fileName, aKey, problem);
    }
    if (state != TKeyRead::Read)
        throw EDataProtectionException(QStringLiteral("The user key %1 cannot be used: %2")
                                           .arg(fileName, state == TKeyRead::Missing
                                                              ? QStringLiteral("it is missing")
                                                              : problem));
}
} // namespace

QString GetUserKeyFileName()
{
    const QString folder = GetOstrelConfigFolder();
    // An empty folder must stay empty, or the result would be "/user.key" in the root folder.
    return folder.isEmpty() ? QString() : folder + "/user.key";
}

QByteArray ProtectData(const QByteArray& aPlain)
{
    InitSodium();
    TUserKey key;
    LoadOrCreateKey(key);
    // A 6-byte secret gives 29 + 16 + 6 = 51 bytes. Leaving them uninitialized is fine because
    // each one is written below: magic at 0, version at 4, nonce from 5, sealed data from 29.
    QByteArray blob(kHeaderSize + crypto_secretbox_MACBYTES + aPlain.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(blob.data());
    std::memcpy(out, kMagic, sizeof(kMagic));
    out[sizeof(kMagic)] = kVersion;
    unsigned char* nonce = out + sizeof(kMagic) + 1;
    // A nonce must not be used twice with the same key; 24 random bytes make a repeat practically
    // impossible. It is stored in the clear because opening needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + kHeaderSize,
                          reinterpret_cast<const unsigned char*>(aPlain.constData()),
                          static_cast<unsigned long long>(aPlain.size()), nonce, key.Data());
    return blob;
}

std::optional<QByteArray> UnprotectData(const QByteArray& aBlob)
{
    // The length is tested first so that the magic and version lie within the blob. The smallest
    // valid blob is 29 + 16 = 45 bytes and holds empty data.
    if (aBlob.size() < kHeaderSize + static_cast<qsizetype>(crypto_secretbox_MACBYTES) ||
        std::memcmp(aBlob.constData(), kMagic, sizeof(kMagic)) != 0 ||
        static_cast<unsigned char>(aBlob.at(sizeof(kMagic))) != kVersion)
        return std::nullopt;
    if (sodium_init() < 0)
        return std::nullopt;
    const QString fileName = GetUserKeyFileName();
    if (fileName.isEmpty())
        return std::nullopt;
    TUserKey key;
    QString problem;
    // Reads the file directly instead of through LoadOrCreateKey: a newly made key could not open
    // an existing blob. The reason for a failure is dropped, as callers only learn that there is
    // no data.
    if (ReadKeyFile(fileName, key, problem) != TKeyRead::Read)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(aBlob.constData());
    const qsizetype sealedSize = aBlob.size() - kHeaderSize;
    QByteArray plain(sealedSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // The tag is verified before anything is decrypted, so a wrong key or a changed byte gives a
    // non-zero result and no partial data gets out.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + kHeaderSize,
                                   static_cast<unsigned long long>(sealedSize),
                                   in + sizeof(kMagic) + 1, key.Data()) != 0)
        return std::nullopt;
    return plain;
}
