#pragma once
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/InteropObject.h"
#include "tests/engine/core/EngineFixture.h"

namespace bindingtest {

// Headless engine with the dispatcher and the client reset, so each test claims the main thread afresh.
class BindingFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs frames until `done` holds; false when it still does not after 5 s of real time.
  static bool RunFramesUntil(const std::function<bool()>& done);
  // Runs `work` on another thread while the main loop keeps running frames; its result.
  template <typename T>
  static T OnOtherThread(std::function<T()> work) {
    auto future = std::async(std::launch::async, std::move(work));
    EXPECT_TRUE(RunFramesUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return future.get();
  }
};

// Stands in for the SDK's bridge class: records every call (method and arguments as text), answers with
// canned results, raises an error for the methods told to, and keeps the proxies it was handed.
class FakeBridge : public engine::InteropObject {
 public:
  FakeBridge();

  void SetResult(const std::string& method, engine::InteropValue value);
  void FailOn(const std::string& method);
  std::vector<std::string> Calls() const;  // "method(arg,arg)"
  std::shared_ptr<engine::InteropObject> Proxy(const std::string& method) const;  // the last object argument

  static std::string Render(const engine::InteropValue& value);

 private:
  mutable std::mutex mutex;
  std::vector<std::string> calls;
  std::map<std::string, engine::InteropValue> results;
  std::set<std::string> failing;
  std::map<std::string, std::shared_ptr<engine::InteropObject>> proxies;
};

// Registers a FakeBridge factory under the client's BridgeClass while it lives.
class FakeBridgeClass {
 public:
  FakeBridgeClass();
  ~FakeBridgeClass();
  // The last instance created, and how many were.
  std::shared_ptr<FakeBridge> Last() const { return *last; }
  int Created() const { return *created; }

 private:
  std::shared_ptr<std::shared_ptr<FakeBridge>> last = std::make_shared<std::shared_ptr<FakeBridge>>();
  std::shared_ptr<int> created = std::make_shared<int>(0);
};

}  // namespace bindingtest
