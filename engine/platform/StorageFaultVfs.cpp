/*
 * Puts a layer between SQLite and the system's default VFS that can make chosen file operations
 * fail. Name registers the layer once, and a connection opened under that name gets files whose
 * methods ask Check before opening, reading, writing, truncating or syncing, then forward to the
 * real file. Check consults the one process-wide plan and turns its answer into an SQLite result
 * code. With no plan set, operations pass straight through. Code that touches files without SQLite
 * can call Check itself to obey the same plan.
 */
#include "engine/platform/StorageFaultVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

namespace {

using Step = StorageFaultVfs::Step;
using Fault = StorageFaultVfs::Fault;

// armed mirrors whether plan holds a function, so Check can skip the mutex on each file operation
// while no plan is set.
struct PlanSlot {
  std::mutex mutex;
  StorageFaultVfs::FilePlan plan;
  std::atomic<bool> armed{false};
};

PlanSlot& Slot() {
  static PlanSlot slot;
  return slot;
}

// How each fault shows at each step. Opening fails as the system's open call does (SQLite reports every such
// failure as "unable to open"); a read-only folder lets reads through and refuses everything that changes it.
int CodeFor(Fault fault, Step step) {
  if (fault == Fault::None) return SQLITE_OK;
  if (step == Step::Open) return SQLITE_CANTOPEN;
  if (fault == Fault::ReadOnly) return step == Step::Read ? SQLITE_OK : SQLITE_READONLY;
  if (fault == Fault::DiskFull) return step == Step::Read ? SQLITE_OK : SQLITE_FULL;
  // The faults left here are plain I/O errors, reported with the code of the failing step. Open
  // has returned above, so the default case is Read.
  switch (step) {
    case Step::Write: return SQLITE_IOERR_WRITE;
    case Step::Sync: return SQLITE_IOERR_FSYNC;
    case Step::Truncate: return SQLITE_IOERR_TRUNCATE;
    default: return SQLITE_IOERR_READ;
  }
}

// A file of the fault VFS: SQLite's own file object follows it in the same allocation.
struct FaultFile {
  // Must stay the first member: SQLite passes a sqlite3_file pointer, and Outer casts it straight
  // to FaultFile.
  sqlite3_file base;
  sqlite3_file* real;
  std::string name;  // empty for SQLite's nameless temporary files
};

FaultFile& Outer(sqlite3_file* file) { return *reinterpret_cast<FaultFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Outer(file).real; }
const sqlite3_io_methods& RealMethods(sqlite3_file* file) { return *Real(file)->pMethods; }
int Planned(sqlite3_file* file, Step step) { return StorageFaultVfs::Check(step, Outer(file).name); }

int FaultClose(sqlite3_file* file) {
  const int rc = RealMethods(file).xClose(Real(file));
  // FaultOpen built the name with placement new in memory that SQLite owns and frees as raw bytes,
  // so its destructor has to be run by hand.
  std::destroy_at(&Outer(file).name);
  return rc;
}
int FaultRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  // SQLITE_OK is zero, so only a planned fault returns here, and the real file is then left
  // untouched.
  if (int rc = Planned(file, Step::Read)) return rc;
  return RealMethods(file).xRead(Real(file), buffer, amount, offset);
}
int FaultWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  if (int rc = Planned(file, Step::Write)) return rc;
  return RealMethods(file).xWrite(Real(file), buffer, amount, offset);
}
int FaultTruncate(sqlite3_file* file, sqlite3_int64 size) {
  if (int rc = Planned(file, Step::Truncate)) return rc;
  return RealMethods(file).xTruncate(Real(file), size);
}
int FaultSync(sqlite3_file* file, int flags) {
  if (int rc = Planned(file, Step::Sync)) return rc;
  return RealMethods(file).xSync(Real(file), flags);
}
// From here on the calls forward without asking the plan, so size queries, locks and shared memory
// keep working while faults are active.
int FaultFileSize(sqlite3_file* file, sqlite3_int64* size) { return RealMethods(file).xFileSize(Real(file), size); }
int FaultLock(sqlite3_file* file, int level) { return RealMethods(file).xLock(Real(file), level); }
int FaultUnlock(sqlite3_file* file, int level) { return RealMethods(file).xUnlock(Real(file), level); }
int FaultCheckReservedLock(sqlite3_file* file, int* out) {
  return RealMethods(file).xCheckReservedLock(Real(file), out);
}
int FaultFileControl(sqlite3_file* file, int op, void* arg) {
  return RealMethods(file).xFileControl(Real(file), op, arg);
}
int FaultSectorSize(sqlite3_file* file) { return RealMethods(file).xSectorSize(Real(file)); }
int FaultDeviceCharacteristics(sqlite3_file* file) { return RealMethods(file).xDeviceCharacteristics(Real(file)); }
int FaultShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  return RealMethods(file).xShmMap(Real(file), region, size, extend, memory);
}
int FaultShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return RealMethods(file).xShmLock(Real(file), offset, n, flags);
}
void FaultShmBarrier(sqlite3_file* file) { RealMethods(file).xShmBarrier(Real(file)); }
int FaultShmUnmap(sqlite3_file* file, int deleteFlag) { return RealMethods(file).xShmUnmap(Real(file), deleteFlag); }
int FaultFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page) {
  return RealMethods(file).xFetch(Real(file), offset, amount, page);
}
int FaultUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return RealMethods(file).xUnfetch(Real(file), offset, page);
}

// Version 3 of the method table includes the shared memory calls WAL needs and the memory-mapped
// fetch calls. The forwarders call the real file's entries directly, so the real VFS has to supply
// them too.
const sqlite3_io_methods FaultMethods = {
    3,           FaultClose,     FaultRead,        FaultWrite,         FaultTruncate,
    FaultSync,   FaultFileSize,  FaultLock,        FaultUnlock,        FaultCheckReservedLock,
    FaultFileControl, FaultSectorSize, FaultDeviceCharacteristics, FaultShmMap, FaultShmLock,
    FaultShmBarrier,  FaultShmUnmap,   FaultFetch,       FaultUnfetch};

int FaultOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  auto* fault = reinterpret_cast<FaultFile*>(file);
  fault->base.pMethods = nullptr;  // SQLite closes a file only through the methods it finds
  // The real file object starts right after this struct, in the extra room that Name reserves
  // through szOsFile.
  fault->real = reinterpret_cast<sqlite3_file*>(fault + 1);
  const std::string path = name ? name : "";
  // A planned fault leaves before the real open with pMethods still null, so no close follows and
  // the name is never constructed.
  if (int rc = StorageFaultVfs::Check(Step::Open, path)) return rc;
  const int rc = real->xOpen(real, name, fault->real, flags, outFlags);
  // Tests pMethods rather than rc, because SQLite closes a file whose methods are set even when
  // its open failed. Such a file still needs the wrapper and its name, or FaultClose would destroy
  // a string that was never built.
  if (fault->real->pMethods == nullptr) return rc;
  new (&fault->name) std::string(path);
  fault->base.pMethods = &FaultMethods;
  return rc;
}

}  // namespace

const char* StorageFaultVfs::Name() {
  // The static initialiser runs once, even with several threads calling. The vfs object is static
  // too, since SQLite keeps the pointer after registration.
  static const char* const name = [] {
    static sqlite3_vfs vfs;
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    vfs = *real;  // every call but opening goes to the real VFS unchanged
    vfs.zName = "numble-faults";
    vfs.pNext = nullptr;
    vfs.pAppData = real;
    // SQLite allocates this many bytes per file: with a 48-byte FaultFile and a real object of
    // 120, it would be 168.
    vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + real->szOsFile;
    vfs.xOpen = FaultOpen;
    // Zero keeps the system VFS as the default, so only connections that ask for this name can
    // meet faults.
    sqlite3_vfs_register(&vfs, 0);
    return vfs.zName;
  }();
  return name;
}

void StorageFaultVfs::SetPlan(Plan plan) {
  // Wrapping an empty plan in the lambda below would arm the slot with a function that throws when
  // called.
  if (!plan) {
    SetFilePlan(nullptr);
    return;
  }
  SetFilePlan([plan = std::move(plan)](Step step, std::string_view) {
    // A Plan is asked only about writes, syncs and truncations; failing an open or a read takes a
    // FilePlan.
    return step == Step::Open || step == Step::Read ? Fault::None : plan(step);
  });
}

void StorageFaultVfs::SetFilePlan(FilePlan plan) {
  PlanSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  // Both fields change under the mutex, so a Check that already sees armed waits until the new
  // plan is in place.
  slot.armed.store(static_cast<bool>(plan), std::memory_order_release);
  slot.plan = std::move(plan);
}

int StorageFaultVfs::Check(Step step, std::string_view file) {
  PlanSlot& slot = Slot();
  if (!slot.armed.load(std::memory_order_acquire)) return SQLITE_OK;
  std::lock_guard lock(slot.mutex);
  // The plan runs with the mutex held, so it must not set a plan or use a store's files itself,
  // which would lock the same mutex again. It is tested once more because it may have been cleared
  // since armed was read.
  return slot.plan ? CodeFor(slot.plan(step, file), step) : SQLITE_OK;
}

}  // namespace engine
