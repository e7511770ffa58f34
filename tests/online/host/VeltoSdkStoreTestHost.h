#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LogCapture.h"
#include "engine/platform/InteropObject.h"
#include "tests/engine/core/EngineFixture.h"

namespace Brambly::Sdk::testing {

// What the fake platform library was asked and what it answers. Shared between the test and the library
// object the client creates by class name.
struct FakePlatformState {
  std::string userId = "account-a";
  bool canUsePayments = true;
  bool startPurchaseResult = true;
  std::vector<std::pair<std::string, std::string>> purchasesStarted;  // (product, client purchase id)
  std::vector<std::pair<std::string, bool>> purchasesFinished;        // (transaction key, handled)
  std::function<void(const std::string&, bool)> onFinish;  // called at finishPurchase, before it returns
  std::vector<std::string> codesRedeemed;
  std::vector<std::string> redemptionsAcknowledged;  // transaction keys
  std::vector<std::string> cloudSaves;  // reasons of saveCloudNow
  std::vector<std::pair<std::string, std::string>> telemetry;  // (event name, properties JSON)
  // Store catalog: replies queued here answer the next requests at once (on the main thread, next drain);
  // without one a request waits in `catalogWaiting` until ReplyCatalog.
  std::deque<std::string> catalogReplies;
  std::vector<double> catalogRequestTimes;  // real seconds since start of each request
  std::vector<std::pair<std::string, std::shared_ptr<engine::InteropObject>>> catalogWaiting;
};

// The platform library stand-in, registered under the SDK bridge's class name.
class FakePlatformBridge : public engine::InteropObject {
 public:
  explicit FakePlatformBridge(std::shared_ptr<FakePlatformState> state);

 private:
  std::shared_ptr<FakePlatformState> state;
};

// Any component serves as the host object's routine runner.
class TestRunner : public engine::Component {};

// Boots the engine headless on the fixed clock with a temporary data folder, the real SDK binding and bridge
// over the fake platform library, and a ready SDK session. Store services are reset around each test.
class StoreHostFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Puts the platform library under the bridge's class name: the fake one by default.
  virtual void RegisterPlatform();
  // Initialises the SDK and makes the session ready.
  virtual void StartSession();

  // Delivers an SDK event the way the library does (through the main-thread queue) and runs one frame.
  void Deliver(const std::string& eventName, const std::string& payloadJson);
  // Answers the oldest waiting catalog request.
  void ReplyCatalog(const std::string& envelopeJson);
  void RunFrames(int count);
  // Frames of the fixed clock covering `seconds` of real time.
  void RunSeconds(double seconds);

 public:
  // Loads the game's player data store from what is stored, so game data is ready.
  static void LoadGameData();
  // The diamond balance in the save document (0 when there is none).
  static std::int64_t Balance();
  // Texts of the toasts on screen or waiting, oldest first.
  static std::vector<std::string> ToastTexts();
  static void ClearToasts();

 protected:
  // Telemetry properties of every result reported under `eventName`.
  std::vector<std::string> Reports(const std::string& eventName) const;

  std::shared_ptr<FakePlatformState> platform = std::make_shared<FakePlatformState>();
  engine::Component* runner = nullptr;
  engine::LogCapture log;
};

// A catalog envelope as the server sends it.
std::string Envelope(int httpStatus, int code, const std::string& errorCode, const std::string& dataJson = "{}");

}  // namespace Brambly::Sdk::testing
