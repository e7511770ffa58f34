#include "engine/platform/BackgroundCheckpointer.h"

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/StorageFaultVfs.h"

namespace engine {

BackgroundCheckpointer::~BackgroundCheckpointer() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (thread.joinable()) thread.join();
}

void BackgroundCheckpointer::Request() {
  std::lock_guard lock(mutex);
  requested = true;
  if (!thread.joinable()) thread = std::thread([this] { Run(); });
  wake.notify_one();
}

void BackgroundCheckpointer::WaitIdle() {
  std::unique_lock lock(mutex);
  idle.wait(lock, [this] { return (!requested && !running) || !thread.joinable() || stopped; });
}

void BackgroundCheckpointer::Run() {
  sqlite3* db = nullptr;
  // A connection learns that the file is in WAL mode only when it first reads it; until then a checkpoint
  // does nothing.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, StorageFaultVfs::Name()) == SQLITE_OK &&
      sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
    // Never the one to checkpoint and remove the journal at the end: the writer's own connection is.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  } else {
    Log::Warning("Background checkpoints of " + file + " unavailable: " + std::string(sqlite3_errmsg(db)));
    sqlite3_close(db);
    db = nullptr;
  }
  std::unique_lock lock(mutex);
  while (!stopping) {
    if (!requested) {
      wake.wait(lock);
      continue;
    }
    requested = false;
    running = true;
    lock.unlock();
    if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
    running = false;
    idle.notify_all();
  }
  stopped = true;
  idle.notify_all();
  lock.unlock();
  sqlite3_close(db);
}

}  // namespace engine
