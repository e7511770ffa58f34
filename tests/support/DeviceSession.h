#pragma once

// Header-only: the pieces of a test that runs the game in device mode over the local SDK library, shared by
// the device fixtures of every test target.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/AppContext.h"
#include "engine/platform/InteropRegistry.h"
#include "engine/ui/EventSystem.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "sdklib/SdkControls.h"
#include "sdklib/SdkWorker.h"
#include "tests/support/ProcessStateReset.h"

namespace testsupport {

// Runs frames until `done` (checked after each) or `seconds` of real time pass: the library answers on its own
// thread, in real time.
inline bool PumpFramesUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    engine::Engine::RunFrame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// Before the engine goes: the library's last replies land before the host they would reach is gone.
inline void QuietLocalLibrary() {
  VeltoSDK::VeltoSdkClient::ResetForColdStart();
  // Longer than the 10 s a snapshot the library is building waits for the main thread, which runs no frames
  // here: an upload whose delay ran out just before the end gives up in time instead of failing the test.
  EXPECT_TRUE(velto_local::SdkWorker::Library().WaitIdle(std::chrono::seconds(15)));
  ResetHostAndGameState();
}

// After the engine went: what the session registered and steered, back to a fresh process.
inline void ForgetDeviceSession() {
  engine::EventSystem::Reset();
  ResetHostAndGameState();
  engine::InteropRegistry::Unregister(VeltoSDK::VeltoSdkClient::BridgeClass);
  engine::AppContext::Current()->Reset();
  velto_local::SdkControls::Reset();
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
}

}  // namespace testsupport
