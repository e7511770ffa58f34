// A writer killed with SIGKILL at random moments, again and again on the same store: after every kill the
// store opens from its files, and the save document in it is whole and one that the writer had written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Sha256.h"
#include "tests/engine/platform/SoakScale.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// What the writer tells the test through the pipe, one record a write.
struct Record {
  std::uint64_t seq;
  bool written;  // false: about to write `seq`; true: SetString returned true for it
};

std::string HexOf(std::uint64_t value) {
  static const char* const digits = "0123456789abcdef";
  std::string text(24, '0');
  for (char& c : text) {
    c = digits[value % 16];
    value = value * 6364136223846793005ull + 1442695040888963407ull;
  }
  return text;
}

// A save document of about 12 to 20 KB whose content and size change with every write; it carries the
// digest of its body, so a torn or mixed document cannot pass for a whole one.
std::string Document(std::uint64_t seq) {
  Json body = Json::object();
  body["PlayerToken"] = seq % 100000;
  body["GameScore"] = seq * 7;
  Json board = Json::array();
  for (std::uint64_t c = 0; c < 5; ++c) {
    Json column = Json::array();
    for (std::uint64_t l = 0; l < 5; ++l) column.push_back((seq + c * 5 + l) % 9 + 1);
    board.push_back(column);
  }
  body["MergeNumberList"] = board;
  Json processed = Json::array();
  const std::uint64_t keys = 300 + seq % 200;
  for (std::uint64_t i = 0; i < keys; ++i) processed.push_back("vt_tx_" + HexOf(seq * 1000 + i));
  body["SdkProcessedTx"] = processed;
  Json document = Json::object();
  document["seq"] = seq;
  document["body"] = body;
  document["digest"] = Sha256::Hex(body.dump());
  return document.dump();
}

// The sequence number of a whole document, or nothing for a damaged one.
std::optional<std::uint64_t> WholeDocument(const std::string& text) {
  const Json document = Json::parse(text, nullptr, false);
  if (!document.is_object() || !document.contains("seq") || !document.contains("body") ||
      !document.contains("digest") || !document["seq"].is_number_unsigned())
    return std::nullopt;
  if (document["digest"] != Sha256::Hex(document["body"].dump())) return std::nullopt;
  return document["seq"].get<std::uint64_t>();
}

// Writes documents from `seq` on until killed; every 8th write is followed by a flush (a checkpoint), and
// long runs reach the store's background checkpoint, so kills land inside both.
[[noreturn]] void Writer(const std::filesystem::path& file, std::uint64_t seq, int pipe) {
  PreferenceStore store(file);
  for (;; ++seq) {
    const std::string document = Document(seq);
    Record record{seq, false};
    if (::write(pipe, &record, sizeof record) != static_cast<ssize_t>(sizeof record)) ::_exit(3);
    if (!store.SetString("SaveData", document)) ::_exit(2);
    record.written = true;
    if (::write(pipe, &record, sizeof record) != static_cast<ssize_t>(sizeof record)) ::_exit(3);
    if (seq % 8 == 0 && !store.Flush()) ::_exit(4);
  }
}

struct Round {
  std::uint64_t acknowledged = 0;  // the last document SetString returned true for (0: none this round)
  std::uint64_t inFlight = 0;      // the document being written when the kill came
};

// One writer, killed after a random time once it has acknowledged its first write.
Round KillWriterAt(const std::filesystem::path& file, std::uint64_t firstSeq, std::chrono::microseconds delay) {
  int records[2];
  EXPECT_EQ(::pipe(records), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(records[0]);
    Writer(file, firstSeq, records[1]);
  }
  ::close(records[1]);
  Round round;
  Record record{};
  const auto read = [&] {
    if (::read(records[0], &record, sizeof record) != static_cast<ssize_t>(sizeof record)) return false;
    (record.written ? round.acknowledged : round.inFlight) = record.seq;
    return true;
  };
  while (round.acknowledged == 0 && read()) {
  }
  std::this_thread::sleep_for(delay);
  ::kill(writer, SIGKILL);
  while (read()) {
  }
  ::close(records[0]);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
  return round;
}

TEST(PreferenceStoreCrashTest, KilledWritersNeverLoseOrDamageAnAcknowledgedDocument) {
  testing::TempDir dir;
  const std::filesystem::path file = dir / "prefs.db";
  const int kills = testing::SoakScaled(200, 1000);
  std::mt19937 random(20240611);
  // Mostly within a few writes of the start, sometimes long enough for the journal to pass 4 MB.
  std::uniform_int_distribution<int> shortDelay(0, 3000);
  std::uniform_int_distribution<int> longDelay(3000, 40000);

  int lost = 0;
  int damaged = 0;
  std::uint64_t next = 1;
  for (int kill = 0; kill < kills; ++kill) {
    const int micros = kill % 8 == 7 ? longDelay(random) : shortDelay(random);
    const Round round = KillWriterAt(file, next, std::chrono::microseconds(micros));
    ASSERT_GT(round.acknowledged, 0u);

    LogCapture log;
    PreferenceStore reopened(file);
    const std::optional<std::string> stored = reopened.Get("SaveData");
    const std::optional<std::uint64_t> seq = stored ? WholeDocument(*stored) : std::nullopt;
    if (reopened.IsInMemory() || log.Count(LogLevel::Error) > 0 || !seq) {
      ++damaged;
      ADD_FAILURE() << "kill " << kill << ": the store or its document is damaged";
    } else if (const std::uint64_t got = seq.value_or(0); got != round.acknowledged && got != round.inFlight) {
      ++lost;
      ADD_FAILURE() << "kill " << kill << ": stored document " << got << ", acknowledged " << round.acknowledged;
    }
    next = round.inFlight + 1;
  }
  std::cout << "[ store crash ] kills=" << kills << " lost=" << lost << " damaged=" << damaged << "\n";
  ::testing::Test::RecordProperty("kills", kills);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(damaged, 0);
}

}  // namespace
}  // namespace engine
