/*
 * Exercises the preference store through its public calls on real files in a temporary folder,
 * from plain reads and writes to a killed writer, damaged files, a locked database and the
 * process-wide shared store. Tests about persistence write through one store, end it, then open a
 * second on the same path, so the values compared come from disk and not from the first object.
 * Those that check messages create the LogCapture before the store, because opening already logs.
 * The damage tests run one body over several ways of ruining a file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and no
// prefs.db. The member order matters: `file` is initialised from `dir`.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  // Files of the data folder whose name starts with prefix.
  std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::filesystem::path> found;
    // The iterator stays at the top level and gives no particular order, so callers tell the
    // results apart by name.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
  }

  testing::TempDir dir;
  std::filesystem::path file = dir / "prefs.db";
};

TEST_F(PreferenceStoreTest, ValuesRoundTripExactlyAcrossReopen) {
  // Quotes and SQL text show that keys and values are not spliced into a statement, and the 20 KB
  // value is larger than a 4096-byte database page.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SaveData", R"({"Level":3,"Name":"O'Brien \"the\" best"})"},
      {"it's \"quoted\"", "'); DROP TABLE prefs; --"},
      {"Ключ 日本語 🎲", "значение ✓ — ü"},
      {"EmptyValue", ""},
      {"Lines", "first\nsecond\r\n\ttab"},
      {"Big", std::string(20 * 1024, 'v')},
  };
  {
    // The inner scope closes this store before the second one opens the file.
    PreferenceStore store(file);
    for (const auto& [key, value] : cases) ASSERT_TRUE(store.SetString(key, value)) << key;
  }
  PreferenceStore reopened(file);
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(reopened.Get(key), value) << key;
    EXPECT_TRUE(reopened.HasKey(key)) << key;
  }
}

TEST_F(PreferenceStoreTest, MissingKeysAndDeletion) {
  PreferenceStore store(file);
  EXPECT_EQ(store.Get("Nothing"), std::nullopt);
  EXPECT_EQ(store.GetString("Nothing", "fallback"), "fallback");
  EXPECT_FALSE(store.HasKey("Nothing"));
  // Deleting an absent key succeeds: false is for a failure, not for "nothing was there".
  EXPECT_TRUE(store.DeleteKey("Nothing"));

  ASSERT_TRUE(store.SetString("Sound", "1"));
  ASSERT_TRUE(store.SetString("Sound", "0"));
  EXPECT_EQ(store.GetString("Sound", "fallback"), "0");
  // An empty value is a stored value, not a missing one.
  ASSERT_TRUE(store.SetString("Music", ""));
  EXPECT_EQ(store.GetString("Music", "fallback"), "");

  ASSERT_TRUE(store.DeleteKey("Sound"));
  EXPECT_FALSE(store.HasKey("Sound"));
  EXPECT_EQ(store.GetString("Sound", "fallback"), "fallback");
  EXPECT_TRUE(store.HasKey("Music"));
}

TEST_F(PreferenceStoreTest, FlushPutsValuesIntoTheDatabaseFileItself) {
  PreferenceStore store(file);
  ASSERT_TRUE(store.SetString("SaveData", "{\"Level\":7}"));
  ASSERT_TRUE(store.Flush());
  // A copy of the database file alone, without its journal, already holds the value.
  const auto copy = dir / "copy" / "prefs.db";
  // The copy gets a folder of its own because SQLite looks for a journal by name beside the
  // database; next to the original it could not be told apart from a read through the journal.
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(file, copy);
  PreferenceStore fromCopy(copy);
  EXPECT_EQ(fromCopy.Get("SaveData"), "{\"Level\":7}");
}

TEST_F(PreferenceStoreTest, AcknowledgedWriteSurvivesWriterKilledMidLoop) {
  int acks[2];
  ASSERT_EQ(::pipe(acks), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(acks[0]);
    // The child opens the store itself, after the fork, since an SQLite connection must not be
    // carried across one.
    PreferenceStore store(file);
    const std::string padding(20 * 1024, 'p');
    // The loop has no end of its own. The child leaves through _exit or the kill, so it never runs
    // the parent's test teardown, which would delete the folder.
    for (std::uint32_t i = 1;; ++i) {
      if (!store.SetString("Counter", std::to_string(i) + ":" + padding)) ::_exit(2);
      // The number goes out only after SetString returned true, so whatever the parent reads was
      // acknowledged by the store.
      if (::write(acks[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
    }
  }
  ::close(acks[1]);
  std::uint32_t acknowledged = 0;
  std::uint32_t value = 0;
  // A writer that dies early closes the last write end, read returns 0 and the loop stops instead
  // of hanging. After the kill the pipe is drained, as acknowledgements may still be queued in it.
  while (acknowledged < 400 && ::read(acks[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
    acknowledged = value;
  ::kill(writer, SIGKILL);
  while (::read(acks[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acknowledged = value;
  ::close(acks[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
  ASSERT_GE(acknowledged, 400u);

  LogCapture log;
  PreferenceStore reopened(file);
  EXPECT_FALSE(reopened.IsInMemory());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  const auto stored = reopened.Get("Counter");
  ASSERT_TRUE(stored.has_value());
  const auto colon = stored->find(':');
  ASSERT_NE(colon, std::string::npos);
  // At least, not equal: the writer may commit 413 and be killed before reporting it, leaving 412
  // as the last acknowledgement.
  EXPECT_GE(std::stoul(stored->substr(0, colon)), acknowledged);
  EXPECT_EQ(stored->substr(colon + 1), std::string(20 * 1024, 'p'));
}

struct Damage {
  const char* name;
  // Leaves a damaged store at file.
  void (*make)(const std::filesystem::path& file);
};

void WriteGarbage(const std::filesystem::path& file) {
  std::string garbage;
  // 600 times 15 characters gives 9000 bytes, none of them an SQLite header.
  for (int i = 0; i < 600; ++i) garbage += "not a database ";
  testing::TempDir scratch;
  std::filesystem::copy_file(scratch.Write("g", garbage), file);
}

// A real store whose table pages were overwritten: the header is fine, the integrity check is not.
void CorruptPages(const std::filesystem::path& file) {
  {
    // Closing the store moves its rows from the journal into the file, which is read right after.
    PreferenceStore store(file);
    for (int i = 0; i < 300; ++i) store.SetString("Key" + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  auto bytes = *Files::Read(file);
  ASSERT_GT(bytes.size(), 3u * 4096);
  // Overwrites bytes 4096 to 12287, pages 2 and 3 at 4096 bytes a page, and leaves page 1 with the
  // header. The size check above keeps the loop inside the buffer.
  for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
  testing::TempDir scratch;
  // copy_file refuses an existing target, so the old file has to go first.
  std::filesystem::remove(file);
  std::filesystem::copy_file(scratch.Write("c", bytes), file);
}

class DamagedStoreTest : public PreferenceStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsKeptAsideByteForByteAndANewStoreStarts) {
  // The damage comes before the planted journal, because CorruptPages opens a real store at this
  // path and would run into it.
  GetParam().make(file);
  // Journal files next to a damaged store belong to it and must not be replayed into the new one.
  const std::string journal = "stale journal bytes";
  testing::TempDir scratch;
  std::filesystem::copy_file(scratch.Write("w", journal), file.string() + "-wal");
  std::filesystem::copy_file(scratch.Write("s", "stale shared memory"), file.string() + "-shm");
  const std::string original = *Files::Read(file);

  LogCapture log;
  PreferenceStore store(file);
  EXPECT_FALSE(store.IsInMemory());
  EXPECT_TRUE(log.Contains(LogLevel::Error, file.string())) << "no error names the damaged file";

  std::filesystem::path aside, asideJournal, asideShared;
  // The prefix matches the database and both companions, so the suffix decides which is which.
  for (const auto& candidate : FilesStartingWith("prefs.db.damaged-")) {
    const std::string name = candidate.string();
    if (name.ends_with("-wal"))
      asideJournal = candidate;
    else if (name.ends_with("-shm"))
      asideShared = candidate;
    else
      aside = candidate;
  }
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(Files::Read(aside) == original) << "the damaged file changed";
  EXPECT_TRUE(Files::Read(asideJournal) == journal) << "its journal changed";
  // The journal must keep the database's new name plus "-wal", or SQLite would not find it when
  // the kept file is opened.
  EXPECT_EQ(asideJournal.string(), aside.string() + "-wal");
  // The shared-memory index holds no data (SQLite rebuilds it from the journal), it only has to move along.
  EXPECT_EQ(asideShared.string(), aside.string() + "-shm");
  EXPECT_EQ(store.TakeKeptAside(), aside) << "whoever tells the player learns where it went";
  EXPECT_EQ(store.TakeKeptAside(), std::nullopt) << "and only once";

  // CorruptPages had stored Key1, so its absence shows that the new store took nothing over.
  EXPECT_FALSE(store.HasKey("Key1"));
  ASSERT_TRUE(store.SetString("SaveData", "{}"));
  EXPECT_EQ(store.Get("SaveData"), "{}");
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest,
                         ::testing::Values(Damage{"NotADatabase", WriteGarbage},
                                           Damage{"CorruptPages", CorruptPages}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second instance of the app holding the store must not make the first one move a healthy store aside.
TEST_F(PreferenceStoreTest, LockedStoreIsLeftInPlace) {
  { PreferenceStore(file).SetString("SaveData", "{\"Level\":4}"); }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  // In journal mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode shuts
  // them out too.
  ASSERT_EQ(
      sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  {
    LogCapture log;
    PreferenceStore blocked(file);
    EXPECT_TRUE(blocked.IsInMemory());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "locked"));
  }
  // Closing the holder rolls back its transaction and frees the lock, which the reopening below
  // needs.
  sqlite3_close(holder);
  EXPECT_TRUE(FilesStartingWith("prefs.db.damaged").empty());
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.Get("SaveData"), "{\"Level\":4}");
  EXPECT_EQ(reopened.TakeKeptAside(), std::nullopt);
}

TEST_F(PreferenceStoreTest, UnusableLocationFallsBackToMemoryAndSaysSo) {
  // A regular file as the parent makes the path unusable whatever rights the test runs with.
  const auto blocker = dir.Write("blocker", "a file where a folder should be");
  LogCapture log;
  PreferenceStore store(blocker / "prefs.db");
  EXPECT_TRUE(store.IsInMemory());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "memory"));
  ASSERT_TRUE(store.SetString("Sound", "1"));
  EXPECT_EQ(store.Get("Sound"), "1");
  EXPECT_FALSE(store.Flush()) << "a memory store cannot reach the disk";
  EXPECT_EQ(Files::Read(blocker), "a file where a folder should be");
}

TEST_F(PreferenceStoreTest, SharedStoreReferenceFollowsOpenAndClose) {
  PreferenceStore::Open(dir / "a" / "prefs.db");
  PreferenceStore& shared = PreferenceStore::Instance();
  ASSERT_TRUE(shared.SetString("Where", "a"));
  // Opens the second file without a Close between; the reference taken earlier now reads from b,
  // where the key was never written.
  PreferenceStore::Open(dir / "b" / "prefs.db");
  EXPECT_FALSE(shared.HasKey("Where"));
  PreferenceStore::Close();
  PreferenceStore::Open(dir / "a" / "prefs.db");
  EXPECT_EQ(&PreferenceStore::Instance(), &shared);
  EXPECT_EQ(shared.Get("Where"), "a");
  PreferenceStore::Close();
}

TEST_F(PreferenceStoreTest, SharedStoreWithoutDataDirectoryStaysInMemory) {
  const std::filesystem::path previous = DataDirectory::Path();
  DataDirectory::Set({});
  // Ends any shared store left open, so that Instance() has to start one while no directory is
  // set.
  PreferenceStore::Close();
  LogCapture log;
  PreferenceStore& shared = PreferenceStore::Instance();
  EXPECT_TRUE(shared.IsInMemory());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no data directory"));
  ASSERT_TRUE(shared.SetString("Sound", "1"));
  EXPECT_EQ(shared.Get("Sound"), "1");
  PreferenceStore::Close();
  // The data directory is process-wide, so later tests need the earlier value back.
  DataDirectory::Set(previous);
}

}  // namespace
}  // namespace engine
