// What a closed store leaves on disk. A checkpointing close leaves the database as one file; a close for a
// process that ends writes and syncs nothing and leaves the journal, and the next opening finds every value,
// also when the session after it is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/StorageSteps.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

std::filesystem::path Journal(const std::filesystem::path& file) { return file.string() + "-wal"; }

// The shared store on `file` with one flushed value and one only committed to the journal.
void WriteFlushedAndCommitted(const std::filesystem::path& file) {
  PreferenceStore::Open(file);
  PreferenceStore& store = PreferenceStore::Instance();
  ASSERT_TRUE(store.SetString("Flushed", "saved"));
  ASSERT_TRUE(store.Flush());
  ASSERT_TRUE(store.SetString("Committed", "in the journal"));
}

TEST(PreferenceStoreClosingTest, EachClosingLeavesItsFilesAndTheNextOpeningFindsEveryValue) {
  struct Case {
    DatabaseClosing how;
    bool journalLeft;
    const char* committedInFileAlone;  // what a copy of the database file without its journal holds
  };
  for (const Case& c : {Case{DatabaseClosing::Checkpoint, false, "in the journal"},
                        Case{DatabaseClosing::KeepJournal, true, ""}}) {
    SCOPED_TRACE(c.journalLeft ? "keeping the journal" : "checkpointing");
    testing::TempDir dir;
    const std::filesystem::path file = dir / "prefs.db";
    WriteFlushedAndCommitted(file);
    {
      testing::StorageSteps steps;
      PreferenceStore::Close(c.how);
      if (c.how == DatabaseClosing::KeepJournal) {
        EXPECT_EQ(steps.Writes(), 0);
        EXPECT_EQ(steps.Syncs(), 0);
      }
    }
    EXPECT_EQ(std::filesystem::exists(Journal(file)), c.journalLeft);

    std::filesystem::create_directories(dir / "copy");
    std::filesystem::copy_file(file, dir / "copy" / "prefs.db");
    EXPECT_EQ(PreferenceStore(dir / "copy" / "prefs.db").GetString("Committed"), c.committedInFileAlone);

    PreferenceStore::Open(file);
    EXPECT_EQ(PreferenceStore::Instance().Get("Flushed"), "saved");
    EXPECT_EQ(PreferenceStore::Instance().Get("Committed"), "in the journal");
    PreferenceStore::Close();
  }
}

TEST(PreferenceStoreClosingTest, AJournalLeftAtExitSurvivesTheNextSessionBeingKilled) {
  testing::TempDir dir;
  const std::filesystem::path file = dir / "prefs.db";
  WriteFlushedAndCommitted(file);
  PreferenceStore::Close(DatabaseClosing::KeepJournal);

  const pid_t next = ::fork();
  ASSERT_GE(next, 0);
  if (next == 0) {
    PreferenceStore store(file);
    const bool replayed = store.GetString("Committed") == "in the journal" && store.GetString("Flushed") == "saved";
    if (!replayed || !store.SetString("NextSession", "committed before the kill")) ::_exit(2);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(next, &status, 0), next);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the next session found values missing";

  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.Get("Flushed"), "saved");
  EXPECT_EQ(reopened.Get("Committed"), "in the journal");
  EXPECT_EQ(reopened.Get("NextSession"), "committed before the kill");
}

}  // namespace
}  // namespace engine
