// The save path against its floor: one write-through of a realistic save document by the player data store,
// and one grant by the wallet, next to what the same bytes cost with nothing around them (a dump of the tree,
// a parse of the text, a bare SQLite upsert in WAL with synchronous NORMAL, an fsync). Every iteration is
// timed on its own, so the report has medians, p99 and the worst write, where checkpoints would show.
//
//   bench_save [--benchmark_filter=...]   prints Google Benchmark's table, then the goals with their ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
using Prefs = NewGamesPlayersPrefsManagers;
using Brambly::Sdk::VeltoSdkWallet;

constexpr auto Silent = static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1);
// Enough writes for several checkpoints of a 16 MB journal to land inside the run if the store let them.
constexpr int Writes = 6000;

std::string Hex(unsigned value, int digits) {
  static const char* const hex = "0123456789abcdef";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value = value * 2654435761u + 97u) text[static_cast<std::size_t>(i)] = hex[value % 16];
  return text;
}

// A save document of a long-time player: a game in progress, the full processed-transaction ledger (500
// keys), purchase intents and gift receipts, about 20 KB as text.
Json SaveDocument() {
  Json d = Json::object();
  d["FirstLogin"] = 0;
  d["PlayerCode"] = Hex(7, 32);
  for (const char* key : {"SoundOpen", "MusicOpen", "ShockOpen", "PlayerSkin", "GiveToken", "GameCourse", "HaveGame"})
    d[key] = 1;
  d["PlayerToken"] = 1840;
  d["PlayerLevel"] = 23;
  d["PlayerExp"] = 310;
  d["PlayerScore"] = 182340;
  d["PlayerMaxNumber"] = 12;
  d["PlayerRevive"] = 1;
  d["PlayerFill"] = 9;
  d["GameScore"] = 40210;
  d["GameMaxNumber"] = 10;
  d["RewardDiamond"] = 4;
  d["MergeNumberList"] = {{3, 2, 3, 1, 2}, {2, 5, 1, 4, 5}, {5, 3, 1, 3, 1}, {1, 4, 2, 1, 5}, {4, 2, 4, 2, 4}};
  d["CardNumberList"] = {1, 1, -1, 1, 2};
  d["DiamondList"] = {{{"DiamondColumnIndex", 1}, {"DiamondLineIndex", 3}},
                      {{"DiamondColumnIndex", 4}, {"DiamondLineIndex", 0}}};
  d["schemaVersion"] = 1;
  d["SdkAccountId"] = "vt" + Hex(11, 16);
  d["SdkWalletSavedAt"] = 1'700'000'000'000;
  Json processed = Json::array();
  for (unsigned i = 0; i < 500; ++i) processed.push_back((i % 5 ? "vt_tx_" : "vt_gift_") + Hex(i, 22));
  d["SdkProcessedTx"] = processed;
  Json intents = Json::object();
  for (unsigned i = 0; i < 12; ++i) {
    intents[Hex(1000 + i, 32)] = {{"p", "gems_" + std::to_string(100 * (i % 4 + 1))},
                                  {"a", d["SdkAccountId"]},
                                  {"s", i == 11 ? "pending" : "verified"},
                                  {"t", 1'700'000'000'000 + i * 60'000},
                                  {"r", "{\"1\":" + std::to_string(100 * (i % 4 + 1)) + "}"},
                                  {"k", i == 11 ? "" : "vt_tx_" + Hex(i, 22)}};
  }
  d["SdkPurchaseIntents"] = intents;
  Json receipts = Json::object();
  for (unsigned i = 0; i < 6; ++i) {
    receipts["vt_gift_" + Hex(2000 + i, 22)] = {
        {"r", "{\"rewards\":{\"1\":50}}"}, {"a", d["SdkAccountId"]}, {"s", "applied"}, {"t", 1'700'000'000'000 + i}};
  }
  d["SdkRedeemReceipts"] = receipts;
  return d;
}

std::string Dump(const Json& document) { return document.dump(-1, ' ', false, Json::error_handler_t::replace); }

struct Summary {
  double median = 0;  // microseconds
  double p99 = 0;
  double p999 = 0;
  double max = 0;
};

std::map<std::string, Summary> summaries;

double Micros(Clock::time_point since) { return std::chrono::duration<double, std::micro>(Clock::now() - since).count(); }

// Keeps the distribution under `name` for the goals and shows it as counters (prefixed by `prefix`).
void Report(benchmark::State& state, const std::string& name, std::vector<double> samples, const std::string& prefix) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]; };
  const Summary s{at(0.5), at(0.99), at(0.999), samples.back()};
  summaries[name] = s;
  state.counters[prefix + "median_us"] = s.median;
  state.counters[prefix + "p99_us"] = s.p99;
  state.counters[prefix + "max_us"] = s.max;
}

// Times each call of `step` on its own and reports the distribution in microseconds; `after` runs between
// steps, untimed.
template <typename Step, typename After>
void Measure(benchmark::State& state, const std::string& name, Step&& step, After&& after) {
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(state.max_iterations));
  int i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    step(i);
    samples.push_back(Micros(start));
    after(i++);
  }
  Report(state, name, samples, "");
}

template <typename Step>
void Measure(benchmark::State& state, const std::string& name, Step&& step) {
  Measure(state, name, step, [](int) {});
}

enum class Medium { Disk, Memory };

// A fresh folder for one benchmark's database files, removed at the end of the run. In memory (tmpfs) an
// fsync costs nothing, which leaves the work of the code itself.
class Folder {
 public:
  explicit Folder(Medium medium = Medium::Disk) {
    const std::filesystem::path base =
        medium == Medium::Memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "numble-bench-save-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::filesystem::path path;
};

// A bare SQLite table with the store's schema, configured as SQLite ships WAL mode with synchronous NORMAL.
class RawTable {
 public:
  explicit RawTable(const std::filesystem::path& file) {
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, value) VALUES('SaveData', ?1) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
  }
  ~RawTable() {
    sqlite3_finalize(upsert);
    sqlite3_close(db);
  }
  void Upsert(const std::string& text) {
    sqlite3_bind_text(upsert, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (sqlite3_step(upsert) != SQLITE_DONE) std::abort();
    sqlite3_reset(upsert);
  }
  // Copies the journal into the database file and syncs both, as the store's flush does.
  void Checkpoint() {
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) std::abort();
  }

 private:
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
};

// The game and the host on a headless engine with a store in a fresh folder, the document loaded by the game.
class Game {
 public:
  explicit Game(Medium medium) : folder(medium) {
    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = folder.path;
    options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
    options.seed = 1;
    engine::EngineSystems::Install();
    engine::Engine::Init(options);
    engine::Log::SetStderrLevel(Silent);
    engine::SceneManager::RegisterScene(0, [] {});
    engine::SceneManager::LoadScene(0);
    engine::PreferenceStore::Instance().SetString(Prefs::SaveDataKey, Dump(SaveDocument()));
    Prefs::Instance().Init();
  }
  ~Game() {
    Prefs::ResetInstance();
    Brambly::Sdk::VeltoSdkSaveData::ClearCachedManager();
    engine::Engine::Shutdown();
  }
  // Bytes in the store's journal now.
  std::uintmax_t JournalBytes() const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(folder.path / "prefs.db-wal", error);
    return error ? 0 : size;
  }

 private:
  Folder folder;
};

void Floor_Dump(benchmark::State& state) {
  Json document = SaveDocument();
  state.SetLabel(std::to_string(Dump(document).size()) + " bytes");
  Measure(state, "dump", [&](int i) {
    document["GameScore"] = i;
    benchmark::DoNotOptimize(Dump(document));
  });
}

void Floor_Parse(benchmark::State& state) {
  const std::string text = Dump(SaveDocument());
  Measure(state, "parse", [&](int) { benchmark::DoNotOptimize(Json::parse(text)); });
}

void Floor_Upsert(benchmark::State& state) {
  Folder folder;
  RawTable table(folder.path / "raw.db");
  std::string text = Dump(SaveDocument());
  const std::size_t digits = text.find("\"GameScore\":") + 12;
  Measure(state, "upsert", [&](int i) {
    text[digits] = static_cast<char>('1' + i % 9);  // the content changes every write
    table.Upsert(text);
  });
}

// Dump and upsert in one step: the floor of a write-through.
void Floor_DumpAndUpsert(benchmark::State& state) {
  Folder folder;
  RawTable table(folder.path / "raw.db");
  Json document = SaveDocument();
  Measure(state, "dump+upsert", [&](int i) {
    document["GameScore"] = i;
    table.Upsert(Dump(document));
  });
}

// The least a grant can do when the game holds the document as a tree: copy it, append the key to the
// processed ledger (keeping 500), raise the balance, dump it and upsert it; `durable` adds the checkpoint
// that a grant needs before its order may be finished.
void GrantOnTree(benchmark::State& state, Medium medium, bool durable, const std::string& name) {
  Folder folder(medium);
  RawTable table(folder.path / "raw.db");
  Json document = SaveDocument();
  Measure(state, name, [&](int i) {
    Json copy = document;
    Json& processed = copy["SdkProcessedTx"];
    processed.push_back("vt_tx_bench" + std::to_string(i));
    processed.erase(processed.begin());
    copy["PlayerToken"] = copy["PlayerToken"].get<std::int64_t>() + 5;
    table.Upsert(Dump(copy));
    if (durable) table.Checkpoint();
    document = std::move(copy);
  });
}

void Floor_GrantOnTree(benchmark::State& state) { GrantOnTree(state, Medium::Disk, false, "grant floor"); }
void Floor_DurableGrantOnTree(benchmark::State& state) {
  GrantOnTree(state, Medium::Disk, true, "durable grant floor");
}
void Floor_DurableGrantOnTreeInMemory(benchmark::State& state) {
  GrantOnTree(state, Medium::Memory, true, "durable grant floor in memory");
}

// What making one written document durable costs on this disk: an fsync of a file that just grew by it.
void Floor_Fsync(benchmark::State& state) {
  Folder folder;
  FILE* file = std::fopen((folder.path / "sync").c_str(), "w");
  const std::string text = Dump(SaveDocument());
  Measure(state, "fsync", [&](int) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    ::fsync(::fileno(file));
  });
  std::fclose(file);
}

// Writes of a game come in bursts (a move ends with a handful) with at least a frame between moves; `burst`
// 0 writes back to back without a pause, which only a loop like this one does.
void WriteThrough(benchmark::State& state, Medium medium, int burst, const std::string& name) {
  Game game(medium);
  Prefs& prefs = Prefs::Instance();
  std::uintmax_t peak = 0;
  Measure(
      state, name, [&](int i) { prefs.SaveData(Prefs::GameScore, i); },
      [&](int i) {
        peak = std::max(peak, game.JournalBytes());
        if (burst > 0 && i % burst == burst - 1) std::this_thread::sleep_for(std::chrono::milliseconds(4));
      });
  state.counters["journal_peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void SaveData_WriteThrough(benchmark::State& state) { WriteThrough(state, Medium::Disk, 0, "write-through"); }
void SaveData_WriteThroughInBursts(benchmark::State& state) {
  WriteThrough(state, Medium::Disk, 6, "write-through in bursts");
}
void SaveData_WriteThroughInMemory(benchmark::State& state) {
  WriteThrough(state, Medium::Memory, 0, "write-through in memory");
}

// One grant of 5 diamonds under a new transaction key for the document's owner.
void GrantOnce(int i) {
  static const Brambly::Sdk::VeltoRewardList diamonds = {{1, 5}};
  static const std::string account = Brambly::Sdk::VeltoSdkSaveData::GetString(SaveDocument(), "SdkAccountId", "");
  std::string error;
  bool already = false;
  std::int64_t granted = 0;
  if (!VeltoSdkWallet::ApplyRewards("vt_tx_bench" + std::to_string(i), account, diamonds, error, already, granted))
    std::abort();
}

void Grant(benchmark::State& state, Medium medium, const std::string& name) {
  Game game(medium);
  Measure(state, name, GrantOnce);
}

void Grant_ApplyRewards(benchmark::State& state) { Grant(state, Medium::Disk, "grant"); }
void Grant_ApplyRewardsInMemory(benchmark::State& state) { Grant(state, Medium::Memory, "grant in memory"); }

// A figure and its floor, one step of each in turn, so both see the same machine: on a busy one the load
// moves both together and their ratio holds.
template <typename Floor, typename Step>
void Paired(benchmark::State& state, const std::string& floorName, Floor&& floor, const std::string& name,
            Step&& step) {
  std::vector<double> floors;
  std::vector<double> steps;
  int i = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    floor(i);
    floors.push_back(Micros(start));
    start = Clock::now();
    step(i++);
    steps.push_back(Micros(start));
  }
  Report(state, floorName, floors, "floor_");
  Report(state, name, steps, "");
}

void Paired_WriteThroughAndItsFloor(benchmark::State& state) {
  Game game(Medium::Disk);
  Folder folder;
  RawTable table(folder.path / "raw.db");
  Json document = SaveDocument();
  Prefs& prefs = Prefs::Instance();
  Paired(
      state, "paired dump+upsert",
      [&](int i) {
        document["GameScore"] = i;
        table.Upsert(Dump(document));
      },
      "paired write-through", [&](int i) { prefs.SaveData(Prefs::GameScore, i); });
}

// A grant beside a write-through of the same game, one of each in turn: the goal's ratio under one load.
void PairedGrant(benchmark::State& state, Medium medium, const std::string& suffix) {
  Game game(medium);
  Prefs& prefs = Prefs::Instance();
  Paired(
      state, "write-through beside grants" + suffix, [&](int i) { prefs.SaveData(Prefs::GameScore, i); },
      "grant beside write-throughs" + suffix, GrantOnce);
}

void Paired_GrantAndAWriteThrough(benchmark::State& state) { PairedGrant(state, Medium::Disk, ""); }
void Paired_GrantAndAWriteThroughInMemory(benchmark::State& state) {
  PairedGrant(state, Medium::Memory, " in memory");
}

BENCHMARK(Paired_WriteThroughAndItsFloor)->Iterations(Writes);
BENCHMARK(Paired_GrantAndAWriteThrough)->Iterations(1000);
BENCHMARK(Paired_GrantAndAWriteThroughInMemory)->Iterations(2000);
BENCHMARK(Floor_Dump)->Iterations(Writes);
BENCHMARK(Floor_Parse)->Iterations(Writes);
BENCHMARK(Floor_Upsert)->Iterations(Writes);
BENCHMARK(Floor_DumpAndUpsert)->Iterations(Writes);
BENCHMARK(Floor_GrantOnTree)->Iterations(Writes);
BENCHMARK(Floor_DurableGrantOnTree)->Iterations(1000);
BENCHMARK(Floor_DurableGrantOnTreeInMemory)->Iterations(2000);
BENCHMARK(Floor_Fsync)->Iterations(200);
BENCHMARK(SaveData_WriteThrough)->Iterations(Writes);
BENCHMARK(SaveData_WriteThroughInBursts)->Iterations(Writes);
BENCHMARK(SaveData_WriteThroughInMemory)->Iterations(Writes);
BENCHMARK(Grant_ApplyRewards)->Iterations(1000);
BENCHMARK(Grant_ApplyRewardsInMemory)->Iterations(2000);

void Goal(const char* name, double value, double limit, const char* against) {
  std::printf("%-44s %9.1f us  limit %9.1f us  (%s)  %s\n", name, value, limit, against,
              value <= limit ? "met" : "NOT MET");
}

void ReportGoals() {
  const auto has = [](const char* name) { return summaries.count(name) != 0; };
  std::printf("\nGoals (medians and tails of this run, microseconds)\n");
  if (has("paired write-through")) {
    const Summary& write = summaries["paired write-through"];
    Goal("write-through median (paired)", write.median, 1.3 * summaries["paired dump+upsert"].median,
         "1.3 x paired dump+upsert median");
    Goal("write-through p99 (paired)", write.p99, 3 * write.median, "3 x its median");
  }
  if (has("write-through")) {
    const Summary& write = summaries["write-through"];
    if (has("dump+upsert")) Goal("write-through median", write.median, 1.3 * summaries["dump+upsert"].median, "1.3 x dump+upsert median");
    if (has("dump") && has("upsert")) {
      const double sum = summaries["dump"].median + summaries["upsert"].median;
      Goal("write-through median", write.median, 1.3 * sum, "1.3 x (dump median + upsert median)");
    }
    Goal("write-through p99", write.p99, 3 * write.median, "3 x its median");
    if (has("grant floor")) {
      std::printf("%-44s %9.1f us  (%.2f x write-through)\n", "grant floor (tree copy, edit, dump, upsert)",
                  summaries["grant floor"].median, summaries["grant floor"].median / write.median);
    }
  }
  if (has("write-through in bursts")) {
    const Summary& bursts = summaries["write-through in bursts"];
    Goal("write-through in bursts p99", bursts.p99, 3 * bursts.median, "3 x its median");
    Goal("write-through in bursts worst", bursts.max, 3 * bursts.median, "3 x its median");
  }
  if (has("grant") && has("paired write-through")) {
    Goal("grant median", summaries["grant"].median, 2.5 * summaries["paired write-through"].median,
         "2.5 x paired write-through median");
  }
  if (has("grant in memory") && has("write-through in memory")) {
    Goal("grant in memory median", summaries["grant in memory"].median,
         2.5 * summaries["write-through in memory"].median, "2.5 x write-through in memory");
  }
  for (const char* suffix : {"", " in memory"}) {
    const std::string grant = std::string("grant beside write-throughs") + suffix;
    const std::string write = std::string("write-through beside grants") + suffix;
    if (!has(grant.c_str()) || !has(write.c_str())) continue;
    Goal(("grant median, paired" + std::string(suffix)).c_str(), summaries[grant].median,
         2.5 * summaries[write].median, "2.5 x the write-through beside it");
  }
  for (const auto& [grant, floor] : {std::pair{"grant", "durable grant floor"},
                                     std::pair{"grant in memory", "durable grant floor in memory"}}) {
    if (!has(grant) || !has(floor)) continue;
    std::printf("%-44s %9.1f us  floor %9.1f us  (%.2f x its durable floor)\n", grant, summaries[grant].median,
                summaries[floor].median, summaries[grant].median / summaries[floor].median);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReportGoals();
  return 0;
}
