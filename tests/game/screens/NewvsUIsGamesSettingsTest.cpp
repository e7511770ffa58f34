/*
 * Checks the settings page: its three stored switches, the restore and sign-out buttons, the
 * alignment of those two, and closing. SetUp creates the game's audio before showing the page, so
 * a switch acts on live audio sources, and the silent backend records what would have been heard.
 * A switch is therefore checked by which button of its pair is visible, by the stored value and,
 * for sound and music, by its effect on the audio.
 */
#include "game/screens/NewvsUIsGamesSettings.h"

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/GameAudio.h"
#include "game/ui/GameToast.h"
#include "online/host/StorePayments.h"
#include "online/host/VeltoSdkStoreBackend.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using P = NewvsUIsGamesSettings;
using Keys = NewGamesPlayersPrefsManagers;

class SettingsPageTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    StartAudio();
  }
  // Kept apart from SetUp because a test that restarts the game has to create the audio and show
  // the page once more.
  static void StartAudio() {
    GameAudio::Initialize(engine::GameObject::Create("AudioOwner"));
    GameAudio::SetGameplayMusic(false);
    Show<P>();
  }
  // Whether an effect asked for now is heard.
  static bool EffectHeard() {
    // Clearing the records first keeps sounds played earlier from counting as this effect.
    engine::SilentAudioBackend* silent = engine::Audio::Silent();
    silent->ClearRecords();
    GameAudio::Play("Game_Synthesis");
    return !silent->Played().empty();
  }
  static std::string Path(const std::string& button) { return "NewvsUIsGamesSettings:" + button; }
};

struct Switch {
  const char* name;
  const char* key;
};

class SettingsSwitchTest : public SettingsPageTest, public ::testing::WithParamInterface<Switch> {};

TEST_P(SettingsSwitchTest, TheVisibleButtonFlipsTheStoredSwitch) {
  // For "Sound" the pair is Button_SoundOpen and Button_SoundClose. The Open button shows while
  // the switch is on, and pressing it stores 0; the Close button then takes its place, and
  // pressing that stores 1 again.
  const std::string open = std::string("Button_") + GetParam().name + "Open";
  const std::string close = std::string("Button_") + GetParam().name + "Close";
  EXPECT_TRUE(Shown<P>(open));
  EXPECT_FALSE(Shown<P>(close));
  EXPECT_EQ(Click(Path(open)), "");
  EXPECT_FALSE(Shown<P>(open));
  EXPECT_TRUE(Shown<P>(close));
  EXPECT_EQ(Prefs().GetIntData(GetParam().key), 0);
  EXPECT_EQ(Click(Path(close)), "");
  EXPECT_TRUE(Shown<P>(open));
  EXPECT_FALSE(Shown<P>(close));
  EXPECT_EQ(Prefs().GetIntData(GetParam().key), 1);
}

INSTANTIATE_TEST_SUITE_P(EachSwitch, SettingsSwitchTest,
                         ::testing::Values(Switch{"Sound", Keys::SoundOpen}, Switch{"Music", Keys::MusicOpen},
                                           Switch{"Shock", Keys::ShockOpen}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPageTest, SoundAndMusicOffAreHeardAtOnce) {
  // Proves that effects are audible to begin with, otherwise the silence checked below would mean
  // nothing.
  ASSERT_TRUE(EffectHeard());
  Click(Path("Button_SoundOpen"));
  EXPECT_FALSE(EffectHeard()) << "no effect sounds once sound is off";
  EXPECT_TRUE(GameAudio::Existing()->Effects()->Mute());
  Click(Path("Button_MusicOpen"));
  EXPECT_TRUE(GameAudio::Existing()->Music()->Mute());
  Click(Path("Button_SoundClose"));
  EXPECT_TRUE(EffectHeard());
}

TEST_F(SettingsPageTest, StoredStatesSurviveARestart) {
  Click(Path("Button_SoundOpen"));
  Click(Path("Button_ShockOpen"));
  Restart();
  StartAudio();
  EXPECT_TRUE(Shown<P>("Button_SoundClose"));
  // Music was not touched before the restart, so its switch must still be on between the two that
  // were turned off.
  EXPECT_TRUE(Shown<P>("Button_MusicOpen"));
  EXPECT_TRUE(Shown<P>("Button_ShockClose"));
  EXPECT_FALSE(EffectHeard()) << "the game starts silent";

}

// A restore always answers: payments recover consumables by themselves, or they are not connected.
TEST_F(SettingsPageTest, RestoreAnswersWithAToast) {
  using Brambly::Sdk::StorePayments;
  // Collects the toasts on screen and those still queued, so comparing with a single text also
  // rules out a second message waiting behind it.
  const auto toasts = [] {
    std::vector<std::string> texts;
    for (const auto& toast : GameToast::Instance().Active()) texts.push_back(toast->text);
    for (const auto& toast : GameToast::Instance().Pending()) texts.push_back(toast->text);
    return texts;
  };
  StorePayments::SetBackend(std::make_shared<Brambly::Sdk::VeltoSdkStoreBackend>());
  EXPECT_EQ(Click(Path("Button_Synchronize")), "");
  EXPECT_EQ(toasts(), std::vector<std::string>{P::NothingToRestoreText});
  // Without this wait the first message could still be listed and the exact comparison below would
  // fail.
  Seconds(5);  // the toast goes

  StorePayments::SetBackend(nullptr);
  EXPECT_EQ(Click(Path("Button_Synchronize")), "");
  EXPECT_EQ(toasts(), std::vector<std::string>{StorePayments::NotConnectedText});
}

// The two action buttons lay out alike: glyphs and the labels' first letters line up, and each label ends
// well inside its button.
TEST_F(SettingsPageTest, ActionButtonsAlignTheirGlyphsAndLabels) {
  // Left edges in the button's units, from its centre (children are anchored there).
  const auto left = [](const std::string& path) {
    const engine::RectTransform* rect = Child<P>(path)->rectTransform();
    // The pivot gives the share of the width that lies left of the position: at x 10 with pivot
    // 0.5 and width 40, the left edge is 10 - 20 = -10.
    return rect->AnchoredPosition().x - rect->Pivot().x * rect->SizeDelta().x;
  };
  struct Label {
    float start;
    float end;
  };
  const auto label = [&left](const std::string& button) {
    auto* text = Child<P>(button + "/Static_Text")->GetComponent<engine::Text>();
    const float width = text->rectTransform()->SizeDelta().x;
    // The remainder by 3 is the horizontal part of the alignment: 0 left, 1 centre, 2 right. Half
    // the spare room per column lies before the text, so with 40 units to spare it starts 0, 20 or
    // 40 units into its box.
    const int column = static_cast<int>(text->Alignment()) % 3;
    const float room = width - text->PreferredWidth();
    const float start = left(button + "/Static_Text") + static_cast<float>(column) * room / 2;
    return Label{start, start + text->PreferredWidth()};
  };
  EXPECT_FLOAT_EQ(left("Button_Synchronize/Static_Image_Glyph"), left("Button_Logout/Static_Image_Glyph"));
  EXPECT_FLOAT_EQ(label("Button_Synchronize").start, label("Button_Logout").start);
  for (const std::string button : {"Button_Synchronize", "Button_Logout"}) {
    // Half the button's width is its right edge as seen from the centre, so each label must end
    // more than 60 units before it. In a button 400 wide that means below 140.
    EXPECT_LT(label(button).end, Child<P>(button)->rectTransform()->SizeDelta().x / 2 - 60) << button;
  }
}

class SettingsInEditorTest : public SettingsPageTest {
 protected:
  bool InEditor() const override { return true; }
};

// Off a device there is no account to sign out of: the request is ignored and the button comes back.
TEST_F(SettingsInEditorTest, SignOutOffADeviceLeavesTheButtonUsable) {
  EXPECT_EQ(Click(Path("Button_Logout")), "");
  // No frame runs after the press, so the request has to be turned down within the click itself.
  EXPECT_FALSE(Brambly::Sdk::VeltoSdkLogoutService::IsBusy());
  EXPECT_TRUE(Pages().GetPage<P>()->logoutBtn->Interactable());
}

TEST_F(SettingsPageTest, CloseGoesBackToThePageBeneath) {
  // SetUp has already opened the page, so it is closed first and shown again over the running
  // game; closing it must then uncover the game page.
  Pages().ClosePage<P>();
  Frames(20);
  ASSERT_TRUE(StartGame());
  Show<P>();
  EXPECT_EQ(Click(Path("BG/Button_Black")), "");
  Frames(20);
  EXPECT_FALSE(Open<P>());
  EXPECT_EQ(Pages().GetTopPage()->ClassName(), "NewvsUIsGamesRuns");
}

}  // namespace
