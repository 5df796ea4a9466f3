/*
 * Puts a SQLite VFS in front of the default one and joins adjoining writes to main database and
 * main journal files. BatchedWriteVfs registers it, and Open gives SQLite a wrapper file whose
 * method table leads to the functions here. Write collects bytes in a buffer of the file, and
 * Flush hands them on before any call that depends on the file's content or size. Other files and
 * the remaining VFS calls go straight to the system layer.
 */
#include "uBatchedWriteVfs.h"

#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace
{
// The system layer writes at most 128 KB a call (it was made for pages of
// at most 64 KB).
constexpr int kBlock = 64 << 10;
const char kName[] = "qor-batched-write";

// The engine allocates szOsFile bytes per file: this part, then the system
// layer's own file right behind it.
struct TBatchedFile
{
    // Must stay the first member: SQLite knows the file by this part, and Cast turns its pointer
    // back into the whole struct.
    sqlite3_file Base;
    // Points into the same allocation, right behind this struct, so it is closed but not freed on
    // its own.
    sqlite3_file* Real;
    char* Buffer;     // kBlock bytes; null for files whose writes go straight through
    int Length;       // bytes waiting in Buffer
    // Has a meaning only while Length is above 0.
    sqlite3_int64 At; // where they go in the file
};

sqlite3_vfs* RealVfs()
{
    // Null asks for the default VFS. It is looked up once, before this layer is registered.
    static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

TBatchedFile* Cast(sqlite3_file* aFile)
{
    return reinterpret_cast<TBatchedFile*>(aFile);
}

int Flush(TBatchedFile* aFile)
{
    if (aFile->Length == 0)
        return SQLITE_OK;
    const int result =
        aFile->Real->pMethods->xWrite(aFile->Real, aFile->Buffer, aFile->Length, aFile->At);
    // Emptied even when the write failed: the error is reported once and the same bytes are not
    // written again.
    aFile->Length = 0;
    return result;
}

int Close(sqlite3_file* aFile)
{
    TBatchedFile* file = Cast(aFile);
    const int flushed = Flush(file);
    // The system file is closed and the buffer freed even if the flush failed; the flush error
    // then takes precedence over the result of closing.
    const int closed = file->Real->pMethods->xClose(file->Real);
    sqlite3_free(file->Buffer);
    file->Buffer = nullptr;
    return flushed != SQLITE_OK ? flushed : closed;
}

int Read(sqlite3_file* aFile, void* aData, int aAmount, sqlite3_int64 aOffset)
{
    TBatchedFile* file = Cast(aFile);
    // Without this, a read could return old content for bytes that still wait in the buffer.
    if (const int result = Flush(file); result != SQLITE_OK)
        return result;
    return file->Real->pMethods->xRead(file->Real, aData, aAmount, aOffset);
}

// Consecutive pages of 4096 bytes show the path: sixteen of them fill the 65536 bytes and stay
// waiting. The seventeenth would make 69632, so the block is flushed first and the page starts a
// new one.
int Write(sqlite3_file* aFile, const void* aData, int aAmount, sqlite3_int64 aOffset)
{
    TBatchedFile* file = Cast(aFile);
    if (!file->Buffer)
        return file->Real->pMethods->xWrite(file->Real, aData, aAmount, aOffset);
    // Only a write that continues the waiting ones joins them.
    if (file->Length > 0 && (aOffset != file->At + file->Length || file->Length + aAmount > kBlock))
    {
        // A failure here belongs to earlier writes that were already reported as done; the new
        // data is not taken.
        if (const int result = Flush(file); result != SQLITE_OK)
            return result;
    }
    // A full block or more gains nothing from a copy. The buffer is empty here, because any
    // waiting byte plus this amount exceeds kBlock and was flushed above.
    if (aAmount >= kBlock)
        return file->Real->pMethods->xWrite(file->Real, aData, aAmount, aOffset);
    if (file->Length == 0)
        file->At = aOffset;
    // Fits, since a sum above kBlock was flushed above and larger writes have returned.
    std::memcpy(file->Buffer + file->Length, aData, size_t(aAmount));
    file->Length += aAmount;
    return SQLITE_OK;
}

// The calls below see the file as written so far.
int Truncate(sqlite3_file* aFile, sqlite3_int64 aSize)
{
    TBatchedFile* file = Cast(aFile);
    // Bytes flushed after the cut could make the file grow again.
    if (const int result = Flush(file); result != SQLITE_OK)
        return result;
    return file->Real->pMethods->xTruncate(file->Real, aSize);
}

int Sync(sqlite3_file* aFile, int aFlags)
{
    TBatchedFile* file = Cast(aFile);
    // A sync covers only what the system layer has received, so the waiting bytes go first.
    if (const int result = Flush(file); result != SQLITE_OK)
        return result;
    return file->Real->pMethods->xSync(file->Real, aFlags);
}

int FileSize(sqlite3_file* aFile, sqlite3_int64* aSize)
{
    TBatchedFile* file = Cast(aFile);
    // Waiting bytes may lie past the present end of the file and count towards its size.
    if (const int result = Flush(file); result != SQLITE_OK)
        return result;
    return file->Real->pMethods->xFileSize(file->Real, aSize);
}

int Lock(sqlite3_file* aFile, int aLevel)
{
    TBatchedFile* file = Cast(aFile);
    // Taking a lock shows nothing to other programs, so the waiting bytes may stay.
    return file->Real->pMethods->xLock(file->Real, aLevel);
}

// Other programs read the file once the lock is down: everything is in it by then.
int Unlock(sqlite3_file* aFile, int aLevel)
{
    TBatchedFile* file = Cast(aFile);
    if (const int result = Flush(file); result != SQLITE_OK)
        return result;
    return file->Real->pMethods->xUnlock(file->Real, aLevel);
}

int CheckReservedLock(sqlite3_file* aFile, int* aResult)
{
    TBatchedFile* file = Cast(aFile);
    return file->Real->pMethods->xCheckReservedLock(file->Real, aResult);
}

int FileControl(sqlite3_file* aFile, int aOperation, void* aArgument)
{
    TBatchedFile* file = Cast(aFile);
    if (const int result = Flush(file); result != SQLITE_OK)
        return result;
    return file->Real->pMethods->xFileControl(file->Real, aOperation, aArgument);
}

int SectorSize(sqlite3_file* aFile)
{
    TBatchedFile* file = Cast(aFile);
    return file->Real->pMethods->xSectorSize(file->Real);
}

int DeviceCharacteristics(sqlite3_file* aFile)
{
    TBatchedFile* file = Cast(aFile);
    return file->Real->pMethods->xDeviceCharacteristics(file->Real);
}

int ShmMap(sqlite3_file* aFile, int aRegion, int aSize, int aExtend, void volatile** aAddress)
{
    TBatchedFile* file = Cast(aFile);
    // Shared memory serves WAL mode and holds no buffered bytes, so these four calls need no
    // flush. They do need a system layer with methods of version 2 or later.
    return file->Real->pMethods->xShmMap(file->Real, aRegion, aSize, aExtend, aAddress);
}

int ShmLock(sqlite3_file* aFile, int aOffset, int aCount, int aFlags)
{
    TBatchedFile* file = Cast(aFile);
    return file->Real->pMethods->xShmLock(file->Real, aOffset, aCount, aFlags);
}

void ShmBarrier(sqlite3_file* aFile)
{
    TBatchedFile* file = Cast(aFile);
    file->Real->pMethods->xShmBarrier(file->Real);
}

int ShmUnmap(sqlite3_file* aFile, int aDelete)
{
    TBatchedFile* file = Cast(aFile);
    return file->Real->pMethods->xShmUnmap(file->Real, aDelete);
}

// Version 2: no memory-mapped reads, which would pass the waiting writes by.
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

int Open(sqlite3_vfs*, sqlite3_filename aName, sqlite3_file* aFile, int aFlags, int* aOutFlags)
{
    TBatchedFile* file = Cast(aFile);
    // SQLite calls xClose after a failed open if the methods are set, so they stay null until the
    // file can be closed through Close.
    file->Base.pMethods = nullptr;
    file->Real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->Buffer = nullptr;
    file->Length = 0;
    file->At = 0;
    const int result = RealVfs()->xOpen(RealVfs(), aName, file->Real, aFlags, aOutFlags);
    if (!file->Real->pMethods)
        return result;
    // Other kinds, such as WAL and temporary files, keep a null Buffer and are written straight
    // through.
    if (aFlags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL))
    {
        file->Buffer = static_cast<char*>(sqlite3_malloc(kBlock));
        if (!file->Buffer)
        {
            // The methods are still null, so SQLite will not call Close and the system file has to
            // be closed here.
            file->Real->pMethods->xClose(file->Real);
            return SQLITE_NOMEM;
        }
    }
    // Also set when the system layer reports an error but left its file with methods: SQLite's
    // xClose then reaches that file.
    file->Base.pMethods = &kMethods;
    return result;
}

// Everything else is the system layer's.
int Delete(sqlite3_vfs*, const char* aName, int aSyncDir)
{
    // The system layer gets its own VFS object, as its functions may rely on the data in it.
    return RealVfs()->xDelete(RealVfs(), aName, aSyncDir);
}
int Access(sqlite3_vfs*, const char* aName, int aFlags, int* aResult)
{
    return RealVfs()->xAccess(RealVfs(), aName, aFlags, aResult);
}
int FullPathname(sqlite3_vfs*, const char* aName, int aSize, char* aOut)
{
    return RealVfs()->xFullPathname(RealVfs(), aName, aSize, aOut);
}
void* DlOpen(sqlite3_vfs*, const char* aName)
{
    return RealVfs()->xDlOpen(RealVfs(), aName);
}
void DlError(sqlite3_vfs*, int aSize, char* aOut)
{
    RealVfs()->xDlError(RealVfs(), aSize, aOut);
}
void (*DlSym(sqlite3_vfs*, void* aHandle, const char* aSymbol))(void)
{
    return RealVfs()->xDlSym(RealVfs(), aHandle, aSymbol);
}
void DlClose(sqlite3_vfs*, void* aHandle)
{
    RealVfs()->xDlClose(RealVfs(), aHandle);
}
int Randomness(sqlite3_vfs*, int aSize, char* aOut)
{
    return RealVfs()->xRandomness(RealVfs(), aSize, aOut);
}
int Sleep(sqlite3_vfs*, int aMicroseconds)
{
    return RealVfs()->xSleep(RealVfs(), aMicroseconds);
}
int CurrentTime(sqlite3_vfs*, double* aTime)
{
    return RealVfs()->xCurrentTime(RealVfs(), aTime);
}
int GetLastError(sqlite3_vfs*, int aSize, char* aOut)
{
    return RealVfs()->xGetLastError ? RealVfs()->xGetLastError(RealVfs(), aSize, aOut) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* aTime)
{
    return RealVfs()->xCurrentTimeInt64(RealVfs(), aTime);
}
} // namespace

const char* BatchedWriteVfs()
{
    static std::once_flag registered;
    // Threads that arrive together wait until the registration is through, so the name can be used
    // on return.
    std::call_once(registered,
                   []
                   {
                       // Static because SQLite keeps the pointer after registration.
                       static sqlite3_vfs vfs = {};
                       sqlite3_vfs* real = RealVfs();
                       // Version 2 adds xCurrentTimeInt64; the system call overrides of version 3
                       // are not offered.
                       vfs.iVersion = 2;
                       // One allocation holds both parts. With 8-byte pointers the first takes 40
                       // bytes and the system layer's file starts at byte 40.
                       vfs.szOsFile = int(sizeof(TBatchedFile)) + real->szOsFile;
                       vfs.mxPathname = real->mxPathname;
                       vfs.zName = kName;
                       vfs.xOpen = Open;
                       vfs.xDelete = Delete;
                       vfs.xAccess = Access;
                       vfs.xFullPathname = FullPathname;
                       vfs.xDlOpen = DlOpen;
                       vfs.xDlError = DlError;
                       vfs.xDlSym = DlSym;
                       vfs.xDlClose = DlClose;
                       vfs.xRandomness = Randomness;
                       vfs.xSleep = Sleep;
                       vfs.xCurrentTime = CurrentTime;
                       vfs.xGetLastError = GetLastError;
                       vfs.xCurrentTimeInt64 = CurrentTimeInt64;
                       // 0 leaves the default VFS as it is: only connections that ask for this one
                       // by name use it.
                       sqlite3_vfs_register(&vfs, 0);
                   });
    return kName;
}
