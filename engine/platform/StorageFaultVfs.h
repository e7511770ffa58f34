#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Storage faults, for tests: a pass-through SQLite VFS that every database of the app opens its files
// through (the preference store and the local SDK's database). While a plan is set, each step it covers asks
// the plan first and fails the way a full disk, a failing device or a read-only folder does when it says so;
// SQLite then rolls back, so callers meet the real failure path. Any thread may do file I/O, so a plan must be
// safe to call from any thread. With no plan set a step costs one atomic load.
class StorageFaultVfs {
 public:
  enum class Step { Write, Sync, Truncate, Open, Read };
  enum class Fault { None, DiskFull, IoError, ReadOnly };
  // Asked before each write, sync and truncation only.
  using Plan = std::function<Fault(Step step)>;
  // Asked before every step, including each open and read, with the path of the file concerned.
  using FilePlan = std::function<Fault(Step step, std::string_view file)>;

  // The VFS name to open a database with; registered (not as the default) on first use.
  static const char* Name();
  // Replaces the plan; an empty one ends the faults.
  static void SetPlan(Plan plan);
  static void SetFilePlan(FilePlan plan);
  // SQLite's result code for the planned fault at this step of `file` (SQLITE_OK: go ahead). For the store's
  // own file operations outside SQLite, so they fail under the same plan.
  static int Check(Step step, std::string_view file);
};

}  // namespace engine
