#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "tests/engine/core/EngineFixture.h"

// The whole game on a device, for the pages that talk to the online services: the local SDK library behind the
// interop registry, scene 0 built by the game and the host started after it, as the app runs them. The library
// answers on its own thread, so waits pump frames (with a short real pause between them) until a condition
// holds. Nothing boots before StartGame, so a test can first set the library's latencies.
class DevicePagesFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads scene 0 and waits until the signed-in account's game runs on the start page.
  bool StartGame();
  // Frames until `done` holds after one; false after `seconds` of real time.
  static bool PumpUntil(const std::function<bool()>& done, double seconds = 10);
  // Latencies of the library's store and gift-code replies, in milliseconds.
  static void SetLatencies(int storeMs, int redeemMs);
  // A click through the pointer system; the error, or "" when it was delivered.
  static std::string Click(const std::string& path);
  // Texts of the toasts shown or waiting, oldest first.
  static std::vector<std::string> Toasts();
  static void Frames(int count);

  engine::LogCapture log;
};
