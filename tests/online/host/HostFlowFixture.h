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

  static std::shared_ptr<engine::PackagedRead> FinishedRead(const std::string& text);
  static std::shared_ptr<engine::PackagedRead> UnfinishedRead();

  std::shared_ptr<FakeSdkState> sdk = std::make_shared<FakeSdkState>();
  std::function<std::shared_ptr<engine::PackagedRead>()> MakeConfigRead = [] { return FinishedRead("{}"); };
  std::shared_ptr<engine::PackagedRead> lastConfigRead;  // the read handed to the last boot attempt
  engine::LogCapture log;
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
