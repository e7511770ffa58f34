// The disk failing under the store: a full disk or an I/O error at each file operation of a write, a delete
// and a flush in turn. The call reports the failure, the previous value stays stored (also across a reopen),
// and the store works again as soon as the disk does.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

using Fault = PreferenceStore::StorageFault;
using Step = PreferenceStore::StorageStep;

// Counts file operations and fails the `failAt`-th one (1-based), or every one from there on when `lasting`.
class FaultSweep {
 public:
  FaultSweep(Fault fault, int failAt, bool lasting) {
    PreferenceStore::SetStorageFaultPlan([=, this](Step) {
      ++operations;
      const bool fail = lasting ? operations >= failAt : operations == failAt;
      if (fail) ++failed;
      return fail ? fault : Fault::None;
    });
  }
  ~FaultSweep() { PreferenceStore::SetStorageFaultPlan(nullptr); }
  FaultSweep(const FaultSweep&) = delete;
  FaultSweep& operator=(const FaultSweep&) = delete;

  int operations = 0;
  int failed = 0;
};

const std::string Before = std::string(9000, 'b');
const std::string After = std::string(12000, 'a');

struct Operation {
  const char* name;
  bool (*prepare)(PreferenceStore& store);  // runs before the faults
  bool (*run)(PreferenceStore& store);      // runs under them; false when it reports a failure
  std::optional<std::string> ifFailed;      // what "SaveData" must hold after a reported failure
  std::optional<std::string> ifSucceeded;
};

bool Nothing(PreferenceStore&) { return true; }
bool Write(PreferenceStore& s) { return s.SetString("SaveData", After); }
bool Delete(PreferenceStore& s) { return s.DeleteKey("SaveData"); }
bool Flush(PreferenceStore& s) { return s.Flush(); }

const Operation Operations[] = {
    {"write", Nothing, Write, Before, After},
    {"delete", Nothing, Delete, Before, std::nullopt},
    // A flush that fails copies nothing, and loses nothing: the value was committed before it.
    {"flush", Write, Flush, After, After},
};

class PreferenceStoreFaultTest : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    PreferenceStore store(file);
    ASSERT_TRUE(store.SetString("SaveData", Before));
    ASSERT_TRUE(store.SetString("Other", "kept"));
  }

  testing::TempDir dir;
  std::filesystem::path file = dir / "prefs.db";
};

TEST_P(PreferenceStoreFaultTest, EveryFailedStepLeavesThePreviousValueAndTheNextWriteWorks) {
  for (const Operation& operation : Operations) {
    // Up the operations one at a time, until the fault comes after the last one the operation makes.
    bool swept = false;
    for (int step = 1; !swept; ++step) {
      SCOPED_TRACE(std::string(operation.name) + ", failing file operation " + std::to_string(step));
      ASSERT_LT(step, 100) << "the operation never ends";
      {
        PreferenceStore store(file);
        ASSERT_TRUE(store.SetString("SaveData", Before));
        ASSERT_TRUE(operation.prepare(store));
        LogCapture log;
        bool succeeded = false;
        {
          FaultSweep sweep(GetParam(), step, false);
          succeeded = operation.run(store);
          swept = sweep.failed == 0;
          ASSERT_TRUE(succeeded || !swept);
          ASSERT_FALSE(swept && step == 1) << "the operation makes no file operation at all";
        }
        // A success (the fault hit a step that SQLite does without) must show the new value.
        EXPECT_EQ(store.Get("SaveData"), succeeded ? operation.ifSucceeded : operation.ifFailed);
        if (!succeeded) {
          EXPECT_GT(log.Count(LogLevel::Error), 0) << "a failure is logged";
        }
        EXPECT_EQ(store.Get("Other"), "kept");
        ASSERT_TRUE(operation.run(store)) << "the store works again once the disk does";
        EXPECT_EQ(store.Get("SaveData"), operation.ifSucceeded);
        ASSERT_TRUE(store.SetString("SaveData", Before));
      }
      PreferenceStore reopened(file);
      EXPECT_FALSE(reopened.IsInMemory());
      EXPECT_EQ(reopened.Get("SaveData"), Before);
      EXPECT_EQ(reopened.Get("Other"), "kept");
      if (swept) std::cout << "[ store faults ] " << operation.name << ": " << step - 1 << " file operations\n";
    }
  }
}

TEST_P(PreferenceStoreFaultTest, ALastingFaultFailsEveryWriteUntilTheDiskRecovers) {
  PreferenceStore store(file);
  ASSERT_TRUE(store.SetString("Pending", "in the journal"));  // something for the flush to copy
  {
    FaultSweep sweep(GetParam(), 1, true);
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(store.SetString("SaveData", After + std::to_string(i)));
      EXPECT_FALSE(store.DeleteKey("Other"));
    }
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.Get("SaveData"), Before);
  }
  EXPECT_TRUE(store.SetString("SaveData", After));
  EXPECT_TRUE(store.Flush());
  PreferenceStore reopened(dir / "prefs.db");
  EXPECT_EQ(reopened.Get("SaveData"), After);
  EXPECT_EQ(reopened.Get("Other"), "kept");
  EXPECT_EQ(reopened.Get("Pending"), "in the journal");
}

INSTANTIATE_TEST_SUITE_P(Faults, PreferenceStoreFaultTest, ::testing::Values(Fault::DiskFull, Fault::IoError),
                         [](const auto& info) { return info.param == Fault::DiskFull ? "DiskFull" : "IoError"; });

}  // namespace
}  // namespace engine
