/*
 * Wraps SQLite's default VFS so a test can make writes fail as a full disk or a read-only medium.
 * FailingVfsName registers the wrapper once and returns the name to open a database with. Fail
 * sets the shared mode. Write and GetLastError read that mode on each call, and Open reads it when
 * a file is opened. Each opened file is a FailingFile followed, in the same block, by the default
 * VFS's own file, and every file method forwards to that inner file.
 */
#include "FailingVfs.h"

#include <atomic>
#include <cerrno>
#include <sqlite3.h>

namespace tolvik::reg::test {

namespace {

// Atomic, so a test can change the mode while SQLite calls into the VFS on another thread.
std::atomic<VfsFailure> Failure{VfsFailure::None};
// Stays null until FailingVfsName first runs, and every forwarding function dereferences it.
sqlite3_vfs* Real = nullptr;
sqlite3_vfs Failing{};

struct FailingFile {
    sqlite3_file base;
    // Open sets this to failing + 1. The room for it comes from szOsFile, which reserves the size
    // of this structure plus the default VFS's file size.
    sqlite3_file* real; // right after this structure, in the same block
};

// The cast holds because SQLite passes back the block it allocated for Open, which begins with
// base.
sqlite3_file* RealOf(sqlite3_file* file) {
    return reinterpret_cast<FailingFile*>(file)->real;
}

int Close(sqlite3_file* file) {
    return RealOf(file)->pMethods->xClose(RealOf(file));
}
int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    return RealOf(file)->pMethods->xRead(RealOf(file), data, amount, offset);
}
// A played failure returns its code without touching the file. Reads, syncs and truncates are
// always forwarded, so only writes fail.
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    switch (Failure.load()) {
    case VfsFailure::DiskFull:
        return SQLITE_FULL;
    case VfsFailure::ReadOnly:
        return SQLITE_IOERR_WRITE;
    case VfsFailure::None:
        break;
    }
    return RealOf(file)->pMethods->xWrite(RealOf(file), data, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    return RealOf(file)->pMethods->xTruncate(RealOf(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    return RealOf(file)->pMethods->xSync(RealOf(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return RealOf(file)->pMethods->xFileSize(RealOf(file), size);
}
int Lock(sqlite3_file* file, int lock) {
    return RealOf(file)->pMethods->xLock(RealOf(file), lock);
}
int Unlock(sqlite3_file* file, int lock) {
    return RealOf(file)->pMethods->xUnlock(RealOf(file), lock);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
    return RealOf(file)->pMethods->xCheckReservedLock(RealOf(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
    return RealOf(file)->pMethods->xFileControl(RealOf(file), op, arg);
}
int SectorSize(sqlite3_file* file) {
    return RealOf(file)->pMethods->xSectorSize(RealOf(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
    return RealOf(file)->pMethods->xDeviceCharacteristics(RealOf(file));
}
int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    return RealOf(file)->pMethods->xShmMap(RealOf(file), page, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return RealOf(file)->pMethods->xShmLock(RealOf(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
    RealOf(file)->pMethods->xShmBarrier(RealOf(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return RealOf(file)->pMethods->xShmUnmap(RealOf(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return RealOf(file)->pMethods->xFetch(RealOf(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return RealOf(file)->pMethods->xUnfetch(RealOf(file), offset, page);
}

const sqlite3_io_methods Methods = {
    3,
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
    Fetch,
    Unfetch,
};

// pMethods is cleared first and set only once the inner file has methods. If the inner open fails,
// SQLite then has no xClose to call.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* failing = reinterpret_cast<FailingFile*>(file);
    failing->base.pMethods = nullptr;
    failing->real = reinterpret_cast<sqlite3_file*>(failing + 1);
    // Example: READWRITE|CREATE|MAIN_DB becomes READONLY|MAIN_DB, and the flags the real VFS
    // reports back say read-only.
    if (Failure.load() == VfsFailure::ReadOnly) {
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // A local value, so the inner xOpen has somewhere to write even when outFlags is null.
    int realFlags = 0;
    const int rc = Real->xOpen(Real, name, failing->real, flags, &realFlags);
    if (outFlags != nullptr) {
        *outFlags = realFlags;
    }
    if (failing->real->pMethods != nullptr) {
        failing->base.pMethods = &Methods;
    }
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return Real->xDelete(Real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return Real->xAccess(Real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return Real->xFullPathname(Real, name, size, out);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return Real->xRandomness(Real, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return Real->xSleep(Real, microseconds);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return Real->xCurrentTimeInt64(Real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    // SQLite reads the system's error number of a failed call through this: the one the
    // system gives for the failure played.
    const int error = Real->xGetLastError != nullptr ? Real->xGetLastError(Real, size, out) : 0;
    // The played number replaces the returned one, but out still holds whatever text the real call
    // wrote.
    switch (Failure.load()) {
#ifdef _WIN32
    case VfsFailure::DiskFull:
        return 112; // ERROR_DISK_FULL
    case VfsFailure::ReadOnly:
        return 19; // ERROR_WRITE_PROTECT
#else
    case VfsFailure::DiskFull:
        return ENOSPC;
    case VfsFailure::ReadOnly:
        return EROFS;
#endif
    case VfsFailure::None:
        break;
    }
    return error;
}

} // namespace

// The static initializer runs once, even across threads. Later calls get the same name, or null if
// registration failed.
const char* FailingVfsName() {
    static const bool registered = [] {
        Real = sqlite3_vfs_find(nullptr);
        Failing = *Real;
        // Version 2 limits SQLite to the members through xCurrentTimeInt64, so the system-call
        // hooks copied from Real are not used.
        Failing.iVersion = 2;
        // Example: with a 16-byte FailingFile and a default file of 120 bytes, SQLite allocates
        // 136 bytes per open file.
        Failing.szOsFile = int(sizeof(FailingFile)) + Real->szOsFile;
        Failing.zName = "tolvik-failing";
        // Cleared because this is the list link copied from Real; registering with 0 leaves the
        // default VFS unchanged.
        Failing.pNext = nullptr;
        Failing.xOpen = Open;
        Failing.xDelete = Delete;
        Failing.xAccess = Access;
        Failing.xFullPathname = FullPathname;
        Failing.xRandomness = Randomness;
        Failing.xSleep = Sleep;
        Failing.xCurrentTimeInt64 = CurrentTimeInt64;
        Failing.xGetLastError = GetLastError;
        // The default VFS's own dlopen and time functions stay.
        return sqlite3_vfs_register(&Failing, 0) == SQLITE_OK;
    }();
    return registered ? "tolvik-failing" : nullptr;
}

// A changed mode applies to the next write. The read-only open flags apply only to files opened
// after this call.
void Fail(VfsFailure failure) {
    Failure.store(failure);
}

} // namespace tolvik::reg::test
