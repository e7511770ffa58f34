#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/platform/PackagedRead.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
class VeltoSdkBootstrap;
}

namespace Brambly::Sdk::testing {

// Puts every host service, the game's singletons and the binding back to a fresh process state. Safe to call
// with or without a running engine; objects still in the scenes are left to the engine's shutdown.
void ResetHostAndGameState();

// Configuration reads for VeltoSdkBootstrap::SetConfigReadStarter: one that has read `text`, one that never ends.
std::shared_ptr<engine::PackagedRead> FinishedRead(const std::string& text);
std::shared_ptr<engine::PackagedRead> UnfinishedRead();

// Headless engine on the fixed clock with a temporary data folder and the real binding and bridge over the
// stand-in platform library of HostDataFixture (its answers are steered through `sdk`). Scene 0 is a single
// empty root, so a rebuild has a scene to reload. The host object is made by CreateHost; its configuration
// read is answered by MakeConfigRead (a finished read of "{}" unless a test changes it).
class HostBootFixture : public engine::testing::EngineFixture {
 protected:
  using Json = nlohmann::ordered_json;
  static constexpr std::int64_t StartMs = 1'700'000'000'000;

  void SetUp() override;
  void TearDown() override;

  VeltoSdkBootstrap& CreateHost();
  // Runs frames until the host's boot (or rebuild) has ended; false when it has not within 5 s of real time.
  bool FinishBoot();
  // An SDK event as the library sends it: through the main-thread queue, handled in the next frame.
  void Deliver(const std::string& eventName, const Json& payload = Json::object());
  static void RunFrames(int count);
  static void Store(const std::string& saveData);
  static std::string Stored();

  std::shared_ptr<FakeSdkState> sdk = std::make_shared<FakeSdkState>();
  std::function<std::shared_ptr<engine::PackagedRead>()> MakeConfigRead = [] { return FinishedRead("{}"); };
  std::shared_ptr<engine::PackagedRead> lastConfigRead;  // the read handed to the last boot attempt
  engine::LogCapture log;
};

// The whole game headless in device mode, as the app runs it: the local SDK library registered in the interop
// registry, scene 0 built by the game, and the host started by the after-first-scene-load hook. The library's
// reply latencies are zero; it still answers on its own thread, so waits pump frames until a condition holds.
// Nothing boots before StartGame, so a test can first change the configuration read or the library's controls.
class DeviceGameFixture : public engine::testing::EngineFixture {
 protected:
  using Json = nlohmann::ordered_json;

  void SetUp() override;
  void TearDown() override;

  // Loads scene 0 (the host starts after it) and waits until the signed-in account's game runs.
  bool StartGame();
  // Runs frames until `done` holds after one, giving the library's thread time between frames; false after
  // `seconds` of real time.
  static bool PumpUntil(const std::function<bool()>& done, double seconds = 10);
  // The game has initialised its data after readiness and no boot or rebuild is running.
  static bool GameRunning();
  // The game runs and the library has nothing left to do: every restore and upload it owed is done.
  static bool Settled();
  // Signs `account` in through the library (a new BootstrapReady while the game runs) and waits for Ready.
  bool SignIn(const std::string& account);
  // Buys a catalog product through the purchase service and waits until the flow has ended; true when granted.
  static bool Buy(const std::string& productId);
  // Marks the tutorial done, presses Play when the start page shows and drops front cards where they merge
  // best, each time waiting for the board to rest, until one merges: progress the save keeps as real.
  static void PlayAMerge();
  static constexpr int MaxDropsForAMerge = 5;
  static std::string Account();
  // The active save document; null when there is none.
  static Json Document();
  static Json ArchiveStore();
  static std::int64_t Balance();
  static bool Click(const std::string& path);

  int readyCount = 0;  // Ready events since SetUp
  // Merged over the packaged SDK configuration that the host reads. The cloud is off by default, so that no
  // background restore or upload changes a save while a test compares it.
  Json configPatch = Json{{"cloud", {{"enabled", false}}}};
  engine::LogCapture log;
};

// The game over the local library with cloud saves on and uploaded at once (no delay), started.
class CloudGameFixture : public DeviceGameFixture {
 protected:
  void SetUp() override;
};

// Any of these fixtures with the engine running as inside the editor: no SDK at all.
template <typename Fixture>
class InEditor : public Fixture {
 protected:
  engine::EngineOptions Options() override {
    engine::EngineOptions options = Fixture::Options();
    options.editor = true;
    return options;
  }
};

}  // namespace Brambly::Sdk::testing
