// The host's boot through the whole game in device mode, over the local SDK library.
#include "online/host/VeltoSdkBootstrap.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PackagedFiles.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/core/NewGamesAutomations.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkHostErrorPanel.h"
#include "online/host/VeltoSdkTexts.h"
#include "sdklib/LocalSdk.h"
#include "tests/online/host/HostFlowFixture.h"

namespace Brambly::Sdk {
namespace {

using engine::LogLevel;
using Host = VeltoSdkBootstrap;
using Panel = VeltoSdkHostErrorPanel;

// The helpers read what the player would see, the error panel's text and the active pages, so the
// tests judge the boot by its visible result.
class BootstrapFlowTest : public testing::DeviceGameFixture {
 protected:
  static std::string PanelText() {
    engine::GameObject* body = engine::GameObject::FindInScenes(std::string(Panel::ObjectName) + "/Card/Body");
    // The text counts only while the panel is visible, so wording left in a hidden panel reads as
    // no panel.
    return body && Panel::IsVisible() ? body->GetComponent<engine::Text>()->GetText() : "<no panel>";
  }
  static bool StartPageShown() {
    for (const auto& page : NewGamesAutomations::ActivePages()) {
      if (page == "NewvsUIsGamesStarts") return true;
    }
    return false;
  }
};

TEST_F(BootstrapFlowTest, OnADeviceTheGameWaitsForTheAccountAndThenRunsAsItsOwner) {
  // This starts true so that a Ready that never fires fails the check below. The handler clears
  // it, then sets it again if some driver had already initialised the game by then.
  bool startedBeforeReady = true;
  Host::Ready.Subscribe([&startedBeforeReady] {
    startedBeforeReady = false;
    for (const NewGamePlaysLogics* driver : engine::GameObject::FindObjectsOfType<NewGamePlaysLogics>()) {
      startedBeforeReady = startedBeforeReady || driver->GameInitialized();
    }
  });
  ASSERT_TRUE(StartGame());
  EXPECT_FALSE(startedBeforeReady) << "the game waits for the SDK's account";
  EXPECT_EQ(readyCount, 1);
  EXPECT_TRUE(VeltoSdkBridge::IsReady());
  ASSERT_FALSE(Account().empty());
  // The save document must carry the SDK's account id, which shows that the game runs on that
  // account's save.
  EXPECT_EQ(Document()["SdkAccountId"], Account());
  EXPECT_TRUE(StartPageShown());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "startup sequence handed over to sdk (attempt 1)"));
}

// All four failures run on one host, one after another, so the attempt number keeps growing and
// the refusal line is matched only up to "(attempt ".
TEST_F(BootstrapFlowTest, AStartThatCannotCompleteBlocksTheGameUntilRetrySucceeds) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<engine::PackagedRead>()> read;
    const char* expectLine;
    const char* expectPanel;
  };
  const auto authFailure = [] {
    // The library's own answer to this configuration, and the SDK's reason delivered during the attempt.
    VeltoSDK::MainThreadDispatcher::Enqueue(
        [] { VeltoSDK::VeltoSdkClient::Emit("OnInitResult", R"({"ok":false,"errorCode":"AUTH_FAILED"})"); });
    return testing::FinishedRead(R"({"configVersion":99})");
  };
  const auto stalledRead = [] {
    // The reading thread stalls past the deadline: the wall clock jumps in the frame after the read began.
    VeltoSDK::MainThreadDispatcher::Enqueue([] { engine::Time::SkipWall(Host::ConfigLoadTimeoutSeconds + 1); });
    return testing::UnfinishedRead();
  };
  const Case cases[] = {
      {"missing file", [] { return engine::PackagedFiles::ReadAsync("config/absent.json"); },
       "main config read failed: ", VeltoSdkTexts::ConfigLoadFailed},
      {"empty file", [] { return testing::FinishedRead(""); }, "main config is empty",
       VeltoSdkTexts::ConfigLoadFailed},
      {"read never ends", stalledRead, "main config read timed out after 30s", VeltoSdkTexts::ConfigLoadFailed},
      {"sdk refuses", authFailure, "sdk initialize failed: code=AUTH_FAILED (attempt ",
       VeltoSdkTexts::SdkStartupFailed},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host::SetConfigReadStarter([&c](std::string_view) { return c.read(); });
    // Only the first case loads the scene, which starts the boot. The others retry the blocked
    // boot, so each new read starter must be set before this point.
    if (first) {
      engine::SceneManager::LoadScene(0);
      first = false;
    } else {
      Host::RetryBoot();
    }
    // The log is not cleared between cases. That works because each expected line has its own
    // wording, so an earlier case cannot satisfy a later one.
    EXPECT_TRUE(PumpUntil([&c, this] { return log.Contains(LogLevel::Error, c.expectLine); }));
    EXPECT_EQ(PanelText(), c.expectPanel);
    EXPECT_FALSE(GameRunning());
    EXPECT_FALSE(VeltoSdkBridge::IsReady());
  }

  // The number is taken before the click, so the check below proves that one click starts exactly
  // one more attempt, however many came before.
  const int attempt = Host::Instance()->AttemptGeneration();
  // Null puts the default packaged-file reader back, so the retry reads the real configuration.
  Host::SetConfigReadStarter(nullptr);
  engine::GameObject* retry =
      engine::GameObject::FindInScenes(std::string(Panel::ObjectName) + "/Card/Button_Retry");
  ASSERT_NE(retry, nullptr);
  retry->GetComponent<engine::Button>()->OnClick().Invoke();
  ASSERT_TRUE(PumpUntil(GameRunning));
  EXPECT_EQ(Host::Instance()->AttemptGeneration(), attempt + 1);
  EXPECT_FALSE(Panel::IsVisible());
  EXPECT_TRUE(StartPageShown());
}

using EditorBootstrapFlowTest = testing::InEditor<testing::DeviceGameFixture>;

// Here the game starts without Ready: two frames after the scene loads it is running, no local SDK
// is active and the ready count is still 0.
TEST_F(EditorBootstrapFlowTest, OffADeviceTheGameRunsAtOnceWithTheOfflineWarning) {
  engine::SceneManager::LoadScene(0);
  engine::Engine::RunFrames(2);
  EXPECT_TRUE(GameRunning());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "offline branch: SDK runtime is unavailable on this target"));
  EXPECT_EQ(velto_local::LocalSdk::Active(), nullptr);
  EXPECT_EQ(readyCount, 0);
}

}  // namespace
}  // namespace Brambly::Sdk
