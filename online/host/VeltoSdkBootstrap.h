#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
class PackagedRead;
}

namespace Brambly::Sdk {

// The online-services host object: one persistent component for the life of the application. It wires the
// host services together, boots the SDK from its packaged configuration, reacts to the SDK's start-up
// events, raises Ready when the signed-in account's save is prepared, forwards pause, resume and quit, and
// rebuilds the whole game in place after a logout when the application cannot be restarted.
// Main thread only.
class VeltoSdkBootstrap : public engine::Component {
 public:
  static constexpr float ConfigLoadTimeoutSeconds = 30;  // real seconds
  static constexpr float ReceiptRecoveryWaitSeconds = 10;  // real seconds
  static constexpr float CloudRestoreWaitSeconds = 10;     // real seconds
  static constexpr const char* ObjectName = "VeltoSdkHost";
  static constexpr const char* ConfigRelativePath = "config/vtsdk_direct_config.json";

  // Raised each time the SDK reports an account ready, after its save has been prepared.
  static inline engine::Event<> Ready;

  // Starts a packaged read; tests swap it for one whose read never finishes. Null restores the default.
  using ConfigReadStarter = std::function<std::shared_ptr<engine::PackagedRead>(std::string_view relativePath)>;
  static void SetConfigReadStarter(ConfigReadStarter starter);

  // The engine's after-first-scene-load hook.
  static void AutoStart();
  // The registered host object; else one found in the scenes; else a new persistent "VeltoSdkHost".
  static VeltoSdkBootstrap& EnsureInstance();
  static VeltoSdkBootstrap* Instance() { return instance; }

  static void RetryBoot();
  // Readiness off, every root of the active scene deactivated, tweens killed uncompleted, timers cleared.
  static void SuspendGameForLogout();
  // Releases everything the old account left in the game, reloads the scene and boots again.
  static void RebuildAfterLogout();

  const std::string& LastInitErrorCode() const { return lastInitErrorCode; }
  std::int32_t AttemptGeneration() const { return attemptGeneration; }
  bool IsSubscribing() const { return subscribing; }
  // True while a boot or rebuild routine of this object has not ended.
  bool IsBooting() const { return booting; }

 protected:
  void OnCreate() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  engine::Routine BootRoutine();
  engine::Routine ReadConfig(std::optional<std::string>& result);
  static std::shared_ptr<engine::PackagedRead> StartConfigRead();
  engine::Routine RecoverReceiptsWhenLoaded(std::int32_t generation);
  engine::Routine RebuildRoutine();
  // Shows the error panel with `message` and RetryBoot as its retry action; ends the attempt.
  void FailBoot(const std::string& message);
  void EndAttempt();
  void StartBoot();
  // Behind the purchase and gift-code services, so they see each SDK event first.
  void SubscribeSdkEvents();
  void OnSdkEvent(const std::string& eventName, const std::string& payloadJson);
  void HandleReady(const nlohmann::ordered_json& payload);
  void HandleBlocked(const nlohmann::ordered_json& payload);
  // Pages, pools, singletons, timers, the state machine, the data store and the host caches of the old account.
  static void ReleaseGameForRebuild();
  // The game's part of the above (GameSingletons::ReleaseForRebuild and the save cache): what a live account
  // switch drops, keeping the catalog and the icons.
  static void ReleaseGame();
  // Every root of the active scene deactivated, tweens killed uncompleted, timers cleared.
  static void SuspendGame();
  // Raises Ready now, or through FinishReadyRoutine, which replaces the one an earlier Ready started.
  void StartGameWhenReady(bool rebuild, bool awaitRestore);
  // Raises Ready once the game may start: after a live switch has rebuilt the game in place around the new
  // account's save (`rebuild`), and after the cloud restore still owed to the account has answered.
  engine::Routine FinishReadyRoutine(bool rebuild);
  // Until a restore outcome arrives (CloudSyncStateChanged), at most CloudRestoreWaitSeconds.
  engine::Routine AwaitCloudRestore();
  static engine::Routine ReloadFirstScene();
  void RaiseReady();

  static inline VeltoSdkBootstrap* instance = nullptr;
  static inline ConfigReadStarter configReadStarter;

  std::string lastInitErrorCode;     // from the last failed OnInitResult of this attempt
  std::string readyAccountId;        // account of the last BootstrapReady; "" before the first
  std::int32_t attemptGeneration = 0;  // session generation of the current boot attempt
  bool subscribing = false;          // a boot attempt is between its start and its end
  bool booting = false;
  bool registered = false;           // this object is the registered instance
  engine::RoutineId readyFinish = 0;  // the running FinishReadyRoutine, 0 when none
  bool rebuilding = false;            // that routine rebuilds the game for a live switch
  bool cloudRestoreDue = false;       // the game waits for the cloud restore the last BootstrapReady announced
  std::uint64_t sdkEventToken = 0;
  std::uint64_t currencyToken = 0;
  // Started with the host on a device, so that the first boot finds the configuration read and hands over to the
  // SDK in its first frame instead of a frame later.
  std::shared_ptr<engine::PackagedRead> earlyConfigRead;
};

}  // namespace Brambly::Sdk
