#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

// The home page of the Start state: best score, highest number, diamond balance, and the Play, Settings,
// Shop, Gift code and (hidden) leaderboard buttons. On a device Play stays disabled until the online
// services are ready; while it is enabled it breathes gently. Its label says CONTINUE when it resumes a
// saved round.
class NewvsUIsGamesStarts : public NewParentUIPage {
 public:
  static constexpr float PlayButtonBreathPeriod = 2.2f;   // seconds of one pulse
  static constexpr float PlayButtonBreathAmount = 0.06f;  // peak growth of the scale
  static constexpr const char* PlayLabel = "PLAY";
  static constexpr const char* ContinueLabel = "CONTINUE";
  static constexpr const char* Template = "Prefabs/UI/NewvsUIsGamesStarts";

  NewvsUIsGamesStarts();
  ~NewvsUIsGamesStarts() override;

  std::string TemplatePathName() override { return Template; }
  void OnCreate() override;
  void OnEnter() override;
  void OnTick() override;
  void Hide() override;
  void OnRelease() override;

  // Off a device always open; on a device open once the online services are ready.
  static bool StartGateOpen();

  engine::Handle<engine::Button> playBtn;
  engine::Handle<engine::Text> playText;
  int playFontSize = 0;  // as authored; a longer label shrinks to fit the button
  engine::Vec3 playButtonBaseScale = engine::Vec3::One();
  float playButtonBreathTime = 0;  // unscaled seconds into the current pulse
  bool hiding = false;  // hidden and fading out: the page still ticks, but Play rests
  engine::Handle<engine::Button> setBtn;
  engine::Handle<engine::Button> rankBtn;
  engine::Handle<engine::Button> shareBtn;
  engine::Handle<engine::Button> shopBtn;
  engine::Handle<engine::Button> tokenBtn;
  engine::Handle<engine::Button> giftBtn;
  engine::Handle<engine::Image> maxNumber;
  engine::Handle<engine::Text> maxScoreText;
  engine::Handle<engine::Text> tokenText;
  engine::Handle<engine::CanvasGroup> tokenGroup;  // the balance counter, faded out under the shop

 private:
  void BindButtons();
  void OnPlay();
  void ShowRecords();
  void ShowBalance();
  void ShowMaxNumber();
  void ShowPlayLabel();
  void ApplyStartGate();
  void UpdateToken();
  void UpdateBreath();
  void ResetBreath();
  void Unsubscribe();

  engine::Event<>::Token walletToken = 0;  // WalletChanged subscription; 0 when none
};
