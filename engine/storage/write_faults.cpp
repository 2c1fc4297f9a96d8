/*
 * Registers a SQLite file layer (a VFS) that hands its calls on to the one that was the default
 * before it. Install keeps that earlier layer in g_real and makes g_vfs the default; from then on
 * Open wraps the files SQLite opens and gives them a method table that points back here. Write
 * looks at the shared flag g_full to choose between passing the bytes on and failing, while the
 * other calls pass straight through. Install has to run before a database is opened for its writes
 * to be affected.
 */
#include "engine/storage/write_faults.h"

#include <sqlite3.h>

#include <cstring>

namespace eng::write_faults {

namespace {

// Read again at every write, so a change also reaches files that are already open through the
// layer.
bool g_full = false;
int g_failed = 0;
// SQLite keeps the pointer given to it at registration, so this has to live as long as the process
// does.
sqlite3_vfs g_vfs;
// Null until Install has succeeded; the other functions here use it without a check, since SQLite
// can reach them only after that.
sqlite3_vfs* g_real = nullptr;

// A file of the layer: the real file right after it, in the same block.
struct File {
  // Must stay the first member: SQLite passes around a pointer to this base, and Of turns it back
  // into a File by a plain cast.
  sqlite3_file base;
  // Points sizeof(File) bytes into the block. That memory exists because Install adds the real
  // layer's szOsFile to the size SQLite allocates.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* Of(sqlite3_file* f) {
  return reinterpret_cast<File*>(f);
}

// Closes the real file only; the block holding both files was allocated by SQLite and is freed by
// it.
int Close(sqlite3_file* f) {
  return Of(f)->real()->pMethods->xClose(Of(f)->real());
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  return Of(f)->real()->pMethods->xRead(Of(f)->real(), buf, n, at);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  sqlite3_file* real = Of(f)->real();
  if (!g_full) return real->pMethods->xWrite(real, buf, n, at);
  // Counts refused calls, not transactions: one commit can add several.
  ++g_failed;
  // A disk that fills up mid-write keeps what fit.
  if (n > 1) real->pMethods->xWrite(real, buf, n / 2, at);
  // With n = 4096 the first 2048 bytes are in the file by now; with n = 1 nothing was written. The
  // result of the partial write is ignored, so the caller sees a full disk either way.
  return SQLITE_FULL;
}
// Passes through even while the disk counts as full, so SQLite can still shrink a file when it
// cleans up after a failed write.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
  return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size);
}
int Lock(sqlite3_file* f, int level) {
  return Of(f)->real()->pMethods->xLock(Of(f)->real(), level);
}
int Unlock(sqlite3_file* f, int level) {
  return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) {
  return Of(f)->real()->pMethods->xSectorSize(Of(f)->real());
}
int DeviceCharacteristics(sqlite3_file* f) {
  return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
}

// The four shared-memory calls are reachable only through kMethods, which Open picks when the real
// file's methods are version 2 or later and so have these entries.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  Of(f)->real()->pMethods->xShmBarrier(Of(f)->real());
}
int ShmUnmap(sqlite3_file* f, int drop) {
  return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), drop);
}

// Without memory mapping (version 3's fetch), so every change goes through Write. Files whose
// real methods have no shared memory get version 1.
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
const sqlite3_io_methods kMethodsNoShm = {1,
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
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = Of(f);
  // Clears this layer's part only; the real file's part behind it is left to the real xOpen.
  std::memset(file, 0, sizeof(File));
  int rc = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
  const sqlite3_io_methods* real = file->real()->pMethods;
  // SQLite calls xClose after a failed open if pMethods is set. Copying the real file's null keeps
  // Close from following a null method table.
  file->base.pMethods = !real ? nullptr : real->iVersion >= 2 ? &kMethods : &kMethodsNoShm;
  return rc;
}

// The real layer gets itself as first argument, here and in the calls below, because it may look
// up its own data through that pointer.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  return g_real->xDelete(g_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return g_real->xAccess(g_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_real->xFullPathname(g_real, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
  return g_real->xDlOpen(g_real, name);
}
void DlError(sqlite3_vfs*, int n, char* out) {
  g_real->xDlError(g_real, n, out);
}
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
  return g_real->xDlSym(g_real, h, sym);
}
void DlClose(sqlite3_vfs*, void* h) {
  g_real->xDlClose(g_real, h);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
  return g_real->xRandomness(g_real, n, out);
}
int Sleep(sqlite3_vfs*, int us) {
  return g_real->xSleep(g_real, us);
}
int CurrentTime(sqlite3_vfs*, double* out) {
  return g_real->xCurrentTime(g_real, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
  return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, out) : 0;
}

}  // namespace

void Install() {
  // A second run would find g_vfs as the default and store it as the real layer, and the calls
  // would then forward to themselves without end.
  if (g_real) return;
  sqlite3_initialize();
  g_real = sqlite3_vfs_find(nullptr);
  // Leaves g_real null, so a later call tries again.
  if (!g_real) return;
  std::memset(&g_vfs, 0, sizeof g_vfs);
  g_vfs.iVersion = 1;
  // SQLite allocates this many bytes per open file. If File takes 8 bytes and the real file 120,
  // the block is 128 and real() starts at byte 8.
  g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
  g_vfs.mxPathname = g_real->mxPathname;
  g_vfs.zName = "write_faults";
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
  // The 1 makes this the default layer, so databases opened without naming a layer use it.
  sqlite3_vfs_register(&g_vfs, 1);
}

void SetDiskFull(bool full) {
  g_full = full;
}

bool DiskFull() {
  return g_full;
}

// The count is not reset by SetDiskFull; to measure one stretch of work, compare the values before
// and after it.
int FailedWrites() {
  return g_failed;
}

}  // namespace eng::write_faults
