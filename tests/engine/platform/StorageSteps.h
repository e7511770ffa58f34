#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "engine/platform/StorageFaultVfs.h"

namespace engine::testing {

// Records every file step of every database while it lives, through the fault layer, and can make syncs
// fail; for tests of what reached the disk. A write is durable once a sync of its file follows it.
class StorageSteps {
 public:
  enum class FailingSyncs {
    None,
    All,
    // Those of the database files only, not of their journals: commits still work, a flush cannot finish.
    DatabaseFiles,
  };

  explicit StorageSteps(FailingSyncs failing = FailingSyncs::None) {
    StorageFaultVfs::SetFilePlan([this, failing](StorageFaultVfs::Step step, std::string_view file) {
      std::lock_guard lock(mutex);
      if (step == StorageFaultVfs::Step::Write) {
        ++writes;
        unsynced.insert(std::string(file));
      } else if (step == StorageFaultVfs::Step::Sync) {
        if (failing == FailingSyncs::All || (failing == FailingSyncs::DatabaseFiles && !file.ends_with("-wal")))
          return StorageFaultVfs::Fault::IoError;
        ++syncs;
        unsynced.erase(std::string(file));
      }
      return StorageFaultVfs::Fault::None;
    });
  }
  ~StorageSteps() { StorageFaultVfs::SetFilePlan(nullptr); }
  StorageSteps(const StorageSteps&) = delete;
  StorageSteps& operator=(const StorageSteps&) = delete;

  // Files written since they were last synced.
  std::set<std::string> Unsynced() const {
    std::lock_guard lock(mutex);
    return unsynced;
  }
  int Writes() const {
    std::lock_guard lock(mutex);
    return writes;
  }
  int Syncs() const {
    std::lock_guard lock(mutex);
    return syncs;
  }

 private:
  mutable std::mutex mutex;
  std::set<std::string> unsynced;
  int writes = 0;
  int syncs = 0;
};

}  // namespace engine::testing
