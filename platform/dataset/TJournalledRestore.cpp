#include "TJournalledRestore.h"

#include "EDatabaseError.h"
#include "ERestorePending.h"
#include "TMaintenanceWorkFile.h"
#include "uSqliteHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The engine's rollback journal: a header of one sector, then per page its
// number, its bytes and a checksum, all numbers big-endian.
const unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int kSectorSize = 4096;
constexpr int kRecordExtra = 8;
// Pages read and written per call.
constexpr int kBatchBytes = 1 << 20;
// The system layer keeps only the low 17 bits of a write's length.
constexpr int kFileWriteLimit = 64 << 10;
// Writeback of the journal starts behind the copy, every so many bytes, so
// that the final sync finds little left to do.
constexpr qint64 kWritebackStep = 8 << 20;

// The header's offsets: the change counter, the size in pages, the schema
// cookie, the counter the version stamp is valid for, and the version.
constexpr int kChangeCounterAt = 24;
constexpr int kPageCountAt = 28;
constexpr int kSchemaCookieAt = 40;
constexpr int kValidForAt = 92;
constexpr int kVersionAt = 96;
constexpr int kHeaderSize = 100;

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

int PageSizeOf(const unsigned char* aHeader)
{
    const int size = qFromBigEndian<quint16>(aHeader + 16);
    return size == 1 ? 65536 : size;
}

// Bytes 18 and 19 say 2 for a file in write-ahead log mode.
bool InRollbackMode(const unsigned char* aHeader)
{
    return aHeader[18] == 1 && aHeader[19] == 1;
}

// The page that holds the engine's lock bytes (the byte at 1 GiB unless a
// test moved it): the engine never writes it, and a journal record of it
// ends the engine's playback of a journal as if the journal ended there.
quint32 LockBytePage(int aPageSize)
{
    // A zero asks without moving it; a library built without test controls
    // answers zero too, and keeps the engine's default.
    const int pending = sqlite3_test_control(SQLITE_TESTCTRL_PENDING_BYTE, 0);
    return quint32((pending > 0 ? quint32(pending) : 0x40000000u) / quint32(aPageSize)) + 1;
}

bool ReadHeader(sqlite3_file* aFile, unsigned char* aHeader)
{
    return aFile->pMethods->xRead(aFile, aHeader, kHeaderSize, 0) == SQLITE_OK &&
           std::memcmp(aHeader, "SQLite format 3", 16) == 0;
}

void WriteAll(int aHandle, const char* aData, qint64 aLength, qint64 aOffset,
              const QString& aFileName)
{
    while (aLength > 0)
    {
        const ssize_t written = ::pwrite(aHandle, aData, size_t(aLength), aOffset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw EDatabaseError(
                QStringLiteral("Cannot write the file %1: %2").arg(aFileName, SystemError()));
        aData += written;
        aLength -= written;
        aOffset += written;
    }
}

// A descriptor the engine holds on aFile, found by its inode, for writeback
// hints only; -1 when there is none. It is never closed here: closing any
// descriptor of the file would drop every lock this process holds on it.
int EngineDescriptor(const QString& aFile)
{
    struct stat wanted;
    if (::stat(QFile::encodeName(aFile).constData(), &wanted) != 0)
        return -1;
    const QStringList entries =
        QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
    {
        bool number = false;
        const int descriptor = entry.toInt(&number);
        struct stat opened;
        if (number && ::fstat(descriptor, &opened) == 0 && opened.st_dev == wanted.st_dev &&
            opened.st_ino == wanted.st_ino)
            return descriptor;
    }
    return -1;
}

// Starts writing back what lies between aFrom and aTo of the file behind
// aHandle once that is a step's worth, and moves aFrom on.
void StartWriteback(int aHandle, qint64& aFrom, qint64 aTo)
{
    if (aHandle < 0 || aTo - aFrom < kWritebackStep)
        return;
    ::sync_file_range(aHandle, aFrom, aTo - aFrom, SYNC_FILE_RANGE_WRITE);
    aFrom = aTo;
}

// The engine gives its journals the mode of the database file, and run by
// root its owner too, so that whoever may write the file may play its
// journal back.
void TakeModeOf(const QString& aDatabaseFile, int aHandle)
{
    struct stat database;
    if (::stat(QFile::encodeName(aDatabaseFile).constData(), &database) != 0)
        return;
    (void)::fchmod(aHandle, database.st_mode & 0777);
    if (::geteuid() == 0)
        (void)::fchown(aHandle, database.st_uid, database.st_gid);
}

// Puts the names in aFile's folder on the disk; false when it cannot.
bool SyncFolderOf(const QString& aFile)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(aFile).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}
} // namespace

TJournalledRestore::TJournalledRestore(sqlite3* aTarget, sqlite3* aSource)
    : FTarget(aTarget), FSource(aSource)
{
    // The names as the engine resolved them, links followed: the journal
    // must be where any program's engine looks for it.
    const char* database = sqlite3_db_filename(aTarget, "main");
    FDatabaseFile = QString::fromUtf8(database);
    FJournalFile = QString::fromUtf8(sqlite3_filename_journal(database));
}

TJournalledRestore::~TJournalledRestore()
{
    EndTransaction();
}

void TJournalledRestore::EndTransaction()
{
    if (!FInTransaction)
        return;
    FInTransaction = false;
    // Nothing went through the engine's pages: ending gives back the lock.
    sqlite3_exec(FTarget, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool TJournalledRestore::Begin()
{
    ExecuteSql(FTarget, QStringLiteral("BEGIN EXCLUSIVE"));
    FInTransaction = true;
    FTargetHandle = MainFileHandle(FTarget);
    FSourceHandle = MainFileHandle(FSource);
    unsigned char target[kHeaderSize];
    unsigned char source[kHeaderSize];
    sqlite3_int64 targetSize = 0;
    if (!FTargetHandle || !FSourceHandle || !ReadHeader(FTargetHandle, target) ||
        !ReadHeader(FSourceHandle, source) ||
        FTargetHandle->pMethods->xFileSize(FTargetHandle, &targetSize) != SQLITE_OK ||
        targetSize == 0 || !InRollbackMode(target) || !InRollbackMode(source) ||
        PageSizeOf(target) != PageSizeOf(source))
    {
        EndTransaction();
        return false;
    }
    FPageSize = PageSizeOf(source);
    TStatementPtr count = PrepareStatement(FSource, QStringLiteral("PRAGMA page_count"));
    if (sqlite3_step(count.get()) != SQLITE_ROW)
        RaiseSqlite(FSource, sqlite3_errcode(FSource),
                    QStringLiteral("Cannot read the database to restore"));
    FPageCount = quint32(sqlite3_column_int64(count.get(), 0));
    // What a commit of the engine would write: one more than the target had.
    FChangeCounter = qFromBigEndian<quint32>(target + kChangeCounterAt) + 1;
    FSchemaCookie = qFromBigEndian<quint32>(target + kSchemaCookieAt) + 1;
    if (FPageCount == 0)
        EndTransaction();
    return FPageCount > 0;
}

void TJournalledRestore::ReadPages(quint32 aFirst, int aCount, char* aBuffer) const
{
    const int length = aCount * FPageSize;
    const int result = FSourceHandle->pMethods->xRead(FSourceHandle, aBuffer, length,
                                                      qint64(aFirst - 1) * FPageSize);
    // A short read comes back filled with zeros, as the engine reads it too.
    if (result != SQLITE_OK && result != SQLITE_IOERR_SHORT_READ)
        RaiseSqlite(FSource, result, QStringLiteral("Cannot read the database to restore"));
    if (aFirst != 1)
        return;
    auto* page = reinterpret_cast<uchar*>(aBuffer);
    qToBigEndian<quint32>(FChangeCounter, page + kChangeCounterAt);
    qToBigEndian<quint32>(FPageCount, page + kPageCountAt);
    qToBigEndian<quint32>(FSchemaCookie, page + kSchemaCookieAt);
    qToBigEndian<quint32>(FChangeCounter, page + kValidForAt);
    qToBigEndian<quint32>(quint32(SQLITE_VERSION_NUMBER), page + kVersionAt);
}

void TJournalledRestore::ForEachBatch(const TBatch& aBatch) const
{
    const int perBatch = std::max(1, kBatchBytes / FPageSize);
    std::vector<char> pages(size_t(perBatch) * FPageSize);
    for (quint32 first = 1; first <= FPageCount;)
    {
        const int count = int(std::min<quint32>(quint32(perBatch), FPageCount - first + 1));
        ReadPages(first, count, pages.data());
        aBatch(first, count, pages.data());
        first += quint32(count);
    }
}

void TJournalledRestore::WriteJournal(const TMaintenanceWorkFile& aFile,
                                      const TCopyProgress& aProgress)
{
    const int handle = aFile.Handle();
    const QString& name = aFile.FileName();
    const quint32 nonce = QRandomGenerator::global()->generate();
    const quint32 lockPage = LockBytePage(FPageSize);
    QByteArray header(kSectorSize, '\0');
    auto* bytes = reinterpret_cast<uchar*>(header.data());
    std::memcpy(bytes, kJournalMagic, sizeof kJournalMagic);
    // The records: every page but the lock-byte page.
    qToBigEndian<quint32>(FPageCount - (lockPage <= FPageCount ? 1 : 0), bytes + 8);
    qToBigEndian<quint32>(nonce, bytes + 12);
    // The size the file has once played back.
    qToBigEndian<quint32>(FPageCount, bytes + 16);
    qToBigEndian<quint32>(kSectorSize, bytes + 20);
    qToBigEndian<quint32>(quint32(FPageSize), bytes + 24);
    WriteAll(handle, header.constData(), header.size(), 0, name);

    const qint64 recordSize = FPageSize + kRecordExtra;
    std::vector<char> records;
    qint64 offset = kSectorSize;
    qint64 writebackFrom = 0;
    const qint64 total = qint64(FPageCount) * FPageSize;
    ForEachBatch(
        [&](quint32 aFirst, int aCount, const char* aPages)
        {
            records.resize(size_t(aCount * recordSize));
            int written = 0;
            for (int i = 0; i < aCount; ++i)
            {
                if (aFirst + quint32(i) == lockPage)
                    continue;
                const auto* page = reinterpret_cast<const uchar*>(aPages) + qint64(i) * FPageSize;
                auto* record = reinterpret_cast<uchar*>(records.data()) + written++ * recordSize;
                qToBigEndian<quint32>(aFirst + quint32(i), record);
                std::memcpy(record + 4, page, size_t(FPageSize));
                // The engine's checksum: the nonce plus every 200th byte from the end.
                quint32 sum = nonce;
                for (int at = FPageSize - 200; at > 0; at -= 200)
                    sum += page[at];
                qToBigEndian<quint32>(sum, record + 4 + FPageSize);
            }
            WriteAll(handle, records.data(), written * recordSize, offset, name);
            offset += written * recordSize;
            StartWriteback(handle, writebackFrom, offset);
            if (aProgress)
                aProgress((qint64(aFirst) + aCount - 1) * FPageSize / 2, total);
        });
    if (::fdatasync(handle) != 0)
        throw EDatabaseError(
            QStringLiteral("Cannot write the file %1: %2").arg(name, SystemError()));
}

void TJournalledRestore::WritePages(const TCopyProgress& aProgress)
{
    const qint64 total = qint64(FPageCount) * FPageSize;
    auto check = [&](int aResult)
    {
        if (aResult != SQLITE_OK)
            RaiseSqlite(FTarget, aResult, QStringLiteral("Cannot restore the database"));
    };
    const int descriptor = EngineDescriptor(FDatabaseFile);
    qint64 writebackFrom = 0;
    ForEachBatch(
        [&](quint32 aFirst, int aCount, const char* aPages)
        {
            const qint64 at = qint64(aFirst - 1) * FPageSize;
            const qint64 length = qint64(aCount) * FPageSize;
            for (qint64 done = 0; done < length; done += kFileWriteLimit)
                check(FTargetHandle->pMethods->xWrite(
                    FTargetHandle, aPages + done,
                    int(std::min<qint64>(kFileWriteLimit, length - done)), at + done));
            StartWriteback(descriptor, writebackFrom, at + length);
            if (aProgress)
                aProgress(total / 2 + (at + length) / 2, total);
        });
    sqlite3_int64 size = 0;
    check(FTargetHandle->pMethods->xFileSize(FTargetHandle, &size));
    if (size > total)
        check(FTargetHandle->pMethods->xTruncate(FTargetHandle, total));
    check(FTargetHandle->pMethods->xSync(FTargetHandle, SQLITE_SYNC_NORMAL));
}

void TJournalledRestore::DropJournal()
{
    // Deleting a file of the database's size takes the system a while; under
    // a work file's name it may take it behind the restore. Killed meanwhile,
    // the work file is stale and goes at the next open.
    QString spent = FDatabaseFile + ".restore.";
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    for (int i = 0; i < 6; ++i)
        spent += letters.at(QRandomGenerator::global()->bounded(letters.size()));
    const QByteArray spentName = QFile::encodeName(spent);
    if (::rename(QFile::encodeName(FJournalFile).constData(), spentName.constData()) != 0)
    {
        QFile::remove(FJournalFile);
        return;
    }
    std::thread([spentName] { ::unlink(spentName.constData()); }).detach();
}

void TJournalledRestore::FinishThroughTheEngine(const QString& aFailure)
{
    EndTransaction();
    // The first read plays the journal back, as after a crash.
    const int result = ProbeDatabase(FTarget);
    if (result == SQLITE_OK)
        return;
    // The journal stays for the next open to play back.
    const qint64 size = QFileInfo(FDatabaseFile).size();
    const qint64 room = std::max<qint64>(0, qint64(FPageCount) * FPageSize - size);
    throw ERestorePending(QStringLiteral("The restore of %1 will complete as soon as the file can "
                                         "be written: %2")
                              .arg(FDatabaseFile, aFailure),
                          result, room);
}

QStringList TJournalledRestore::Run(const TCheck& aCheck, const TCopyProgress& aProgress)
{
    {
        TMaintenanceWorkFile::RemoveStale(FDatabaseFile);
        TMaintenanceWorkFile work(FDatabaseFile, QStringLiteral("restore"));
        TakeModeOf(FDatabaseFile, work.Handle());
        WriteJournal(work, aProgress);
        if (QStringList problems = aCheck(); !problems.isEmpty())
            return problems;
        // The commit: from here on, the file has the new content.
        if (::rename(QFile::encodeName(work.FileName()).constData(),
                     QFile::encodeName(FJournalFile).constData()) != 0)
            throw EDatabaseError(QStringLiteral("Cannot restore the database: %1: %2")
                                     .arg(FJournalFile, SystemError()));
        // Pages may reach the file only once the journal's name is on the
        // disk; until then nothing but the journal has changed.
        if (!SyncFolderOf(FJournalFile))
        {
            const QString error = SystemError();
            // Only a journal that is gone leaves the old content.
            if (QFile::remove(FJournalFile))
                throw EDatabaseError(
                    QStringLiteral("Cannot restore the database: %1: %2").arg(FJournalFile, error));
            FinishThroughTheEngine(error);
            return {};
        }
    }
    try
    {
        WritePages(aProgress);
    }
    catch (const EDatabaseError& error)
    {
        FinishThroughTheEngine(error.Message());
        return {};
    }
    // The file is whole and on the disk: the journal has done its part.
    DropJournal();
    EndTransaction();
    return {};
}
