/*
 * Installs an SQLite VFS layered over the default one. Each file opened through it keeps a small
 * header with the system's file struct right behind it in the same allocation. Every method
 * forwards to that system file except Write, which returns SQLITE_FULL while the global flag is
 * set or when called from the chosen thread. The constructor registers the layer as the default
 * and the destructor clears the flags and unregisters it. All state is global, so two live
 * instances would share and overwrite it.
 */
#include "tests/support/FullDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace Testing {
namespace {

// Atomic so a test can set the flags while other threads write.
std::atomic<bool> g_full{false};
// A default id stands for no thread, so it never matches a running thread's id.
std::atomic<std::thread::id> g_fullThread{std::thread::id()};
sqlite3_vfs g_vfs;
// Captured in the constructor; every forward goes through it.
sqlite3_vfs* g_system = nullptr;

// The layer's file: its own header, then the system file it forwards to.
struct File {
    // base must come first so SQLite's sqlite3_file pointer can be cast to File.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

int Close(sqlite3_file* file)
{
    sqlite3_file* real = Real(file);
    // A system file without methods is not closed again; this header's methods are cleared after
    // the close.
    const int result = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
    file->pMethods = nullptr;
    return result;
}
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    // Either condition fails the write; reads, syncs and locks go on as usual.
    if (g_full.load() || g_fullThread.load() == std::this_thread::get_id())
        return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* pointer)
{
    return Real(f)->pMethods->xUnfetch(Real(f), offset, pointer);
}

// Version 3 brings in the shared-memory and fetch methods; the order must match the fields of
// sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,        Close,      Read,       Write,      Truncate, Sync,      FileSize,   Lock,    Unlock,
    CheckReservedLock,    FileControl, SectorSize, DeviceCharacteristics, ShmMap,    ShmLock, ShmBarrier,
    ShmUnmap, Fetch,      Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    File* own = reinterpret_cast<File*>(file);
    // The system's file lives in the bytes after File, which szOsFile in the constructor reserves.
    own->real = reinterpret_cast<sqlite3_file*>(own + 1);
    std::memset(own->real, 0, static_cast<size_t>(g_system->szOsFile));
    // Null until the system's open gives methods, so a failed open leaves nothing for SQLite to
    // close.
    file->pMethods = nullptr;
    const int result = g_system->xOpen(g_system, name, own->real, flags, outFlags);
    // The system's file may come without methods (a failed open): then so
    // does this one, and SQLite closes neither.
    if (own->real->pMethods != nullptr)
        file->pMethods = &kMethods;
    return result;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_system->xDelete(g_system, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_system->xAccess(g_system, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_system->xFullPathname(g_system, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_system->xDlOpen(g_system, name); }
void DlError(sqlite3_vfs*, int size, char* out) { g_system->xDlError(g_system, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_system->xDlSym(g_system, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { g_system->xDlClose(g_system, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return g_system->xRandomness(g_system, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return g_system->xSleep(g_system, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_system->xCurrentTime(g_system, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return g_system->xGetLastError(g_system, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_system->xCurrentTimeInt64(g_system, out); }

} // namespace

FullDisk::FullDisk()
{
    g_full = false;
    g_fullThread = std::thread::id();
    // A null name returns the current default VFS.
    g_system = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 2;
    // Room for this layer's header plus the system's own file struct.
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_system->szOsFile;
    g_vfs.mxPathname = g_system->mxPathname;
    g_vfs.zName = "qv-full-disk";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xDlOpen = DlOpen;
    g_vfs.xDlError = DlError;
    g_vfs.xDlSym = DlSym;
    g_vfs.xDlClose = DlClose;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The second argument makes the layer the default, so only connections opened afterwards
    // without a named VFS use it.
    sqlite3_vfs_register(&g_vfs, 1);
}

FullDisk::~FullDisk()
{
    g_full = false;
    g_fullThread = std::thread::id();
    // Connections opened through the layer must be closed first, since their files still call into
    // these functions and g_system.
    sqlite3_vfs_unregister(&g_vfs);
}

void FullDisk::SetFull(bool full) { g_full = full; }
void FullDisk::SetFullFor(std::thread::id thread) { g_fullThread = thread; }

} // namespace Testing
