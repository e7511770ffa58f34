#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/platform/InteropObject.h"
#include "tests/engine/core/EngineFixture.h"

namespace Brambly::Sdk::testing {

// What the stand-in platform library was asked, and how it answers.
struct FakeSdkState {
  std::string userId;
  std::vector<std::string> calls;          // "method(arg,arg)" in call order
  std::set<std::string> failing;           // methods that raise "library down"
  std::shared_ptr<engine::InteropObject> snapshotProxy;  // the last one handed to setSnapshotProvider

  int Count(const std::string& call) const;
};

class FakeSdkPlatform : public engine::InteropObject {
 public:
  explicit FakeSdkPlatform(std::shared_ptr<FakeSdkState> state);

 private:
  using Answer = std::function<engine::InteropValue(engine::InteropArgs)>;
  // Records each call as "name(args)" (objects by kind) and raises instead while the name is failing.
  void Method(const std::string& name, int arity, engine::InteropValue result = {});
  void Method(const std::string& name, int arity, Answer answer);
  std::shared_ptr<FakeSdkState> state;
};

// Headless engine with a temporary data folder (so a fresh preference store), the fixed UTC clock pinned at
// StartMs, and the real binding over the stand-in library, initialised as on a device. Host state, the loaded
// player data store and the wallet's subscribers are reset around each test.
class HostDataFixture : public engine::testing::EngineFixture {
 protected:
  using Json = nlohmann::ordered_json;
  static constexpr std::int64_t StartMs = 1'700'000'000'000;

  void SetUp() override;
  void TearDown() override;

  static void Store(const std::string& saveData);
  static std::string Stored();
  static Json StoredJson();
  // Creates and initialises the game's player data store from what is stored.
  static void LoadGameStore();

  std::shared_ptr<FakeSdkState> sdk = std::make_shared<FakeSdkState>();
  engine::LogCapture log;
};

// The same host with the engine running as inside the editor: no SDK at all.
class EditorHostFixture : public HostDataFixture {
 protected:
  engine::EngineOptions Options() override;
};

}  // namespace Brambly::Sdk::testing
