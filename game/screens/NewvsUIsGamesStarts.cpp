/*
 * Runs the home page: OnCreate looks up the widgets once and keeps them as handles, OnEnter fills
 * in the values, and WalletChanged refreshes them later. Play passes the start gate, sets the game
 * type and asks the state manager for Run. The same gate sets whether Play is interactable, which
 * in turn decides whether it breathes, so each tick applies the gate before moving the breath.
 * Widgets are optional, so each use has to cope with a null handle.
 */
#include "game/screens/NewvsUIsGamesStarts.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesStateRuns.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/screens/NewvsUIsGameShops.h"
#include "game/screens/NewvsUIsGamesGiftCodes.h"
#include "game/screens/NewvsUIsGamesSettings.h"
#include "game/screens/NewvsUIsPagesLinks.h"
#include "game/core/NewvPlatsformUtils.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkWallet.h"

using W = NewvUIsPagesWidgets;

namespace {
// Change this together with PlayButtonBreathPeriod: UpdateBreath wraps the time at that period,
// and the scale would jump at the wrap if the two disagreed.
constexpr float BreathAngularSpeed = 2.8559933f;  // 2 pi / PlayButtonBreathPeriod: one pulse per period
}

NewvsUIsGamesStarts::NewvsUIsGamesStarts()
    : NewParentUIPage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::HideOther, NewvsUIsPagesColliders::None) {}

NewvsUIsGamesStarts::~NewvsUIsGamesStarts() { Unsubscribe(); }

bool NewvsUIsGamesStarts::StartGateOpen() {
  return !Brambly::Sdk::VeltoSdkBridge::IsDeviceRuntime() || Brambly::Sdk::VeltoSdkBridge::IsReady();
}

void NewvsUIsGamesStarts::OnCreate() {
  engine::Transform* root = PageTransform();
  playBtn = W::FindOptional<engine::Button>(root, "Anchors_Down/Button_Start");
  playText = W::FindOptional<engine::Text>(root, "Anchors_Down/Button_Start/Static_Text");
  // Read before ShowPlayLabel can shrink the label; the authored size is the starting point of
  // each later fit.
  if (engine::Text* label = playText.Get()) playFontSize = label->FontSize();
  setBtn = W::FindOptional<engine::Button>(root, "Anchors_UpLeft/Button_Settings");
  rankBtn = W::FindOptional<engine::Button>(root, "Anchors_UpLeft/Button_Rank");
  shareBtn = W::FindOptional<engine::Button>(root, "Anchors_Down/Button_Share");
  shopBtn = W::FindOptional<engine::Button>(root, "Anchors_Down/Button_Shop");
  tokenBtn = W::FindOptional<engine::Button>(root, "Anchors_UpRight/Diamond/Button_Buy");
  giftBtn = W::FindOptional<engine::Button>(root, "Anchors_Down/Button_Gift");
  maxNumber = W::FindOptional<engine::Image>(root, "Anchors_Up/MAX_Box/Image_Box");
  maxScoreText = W::FindOptional<engine::Text>(root, "Anchors_Up/Score/Text_Score");
  tokenText = W::FindOptional<engine::Text>(root, "Anchors_UpRight/Diamond/Text_Num");
  tokenGroup = W::FindOptional<engine::CanvasGroup>(root, "Anchors_UpRight/Diamond");
  // Taken before the first breath changes the scale. Without a button it stays at one.
  if (engine::Button* play = playBtn.Get()) playButtonBaseScale = play->transform().LocalScale();
  BindButtons();
  if (engine::GameObject* praise = W::FindObject(root, "Anchors_Down/Button_Praise")) praise->SetActive(false);
  ApplyStartGate();
  // A zero token means no subscription, so a repeated call does not add a second one.
  if (walletToken == 0) {
    walletToken = Brambly::Sdk::VeltoSdkWallet::WalletChanged.Subscribe(W::Guarded(*this, [](NewvsUIsGamesStarts& page) {
      page.ShowRecords();
      page.ShowBalance();
      page.ShowMaxNumber();
      page.ShowPlayLabel();  // a cloud save may bring a round in play or end one
    }));
  }
}

void NewvsUIsGamesStarts::BindButtons() {
  W::Bind(playBtn.Get(), *this, &NewvsUIsGamesStarts::OnPlay);
  W::Bind(setBtn.Get(), [] { NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesSettings>(); });
  W::Bind(rankBtn.Get(), [] { NewvPlatsformUtils::Instance().OnShowRanking(); });
  W::Bind(shareBtn.Get(), [] {});
  W::Bind(shopBtn.Get(), [] { NewvsUIsManagers::Instance().ShowPage<NewvsUIsGameShops>(); });
  W::Bind(tokenBtn.Get(), [] { NewvsUIsManagers::Instance().ShowPage<NewvsUIsGameShops>(); });
  W::Bind(giftBtn.Get(), [] { NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesGiftCodes>(); });
  NewvsUIsPagesLinks::BindStatistics(W::FindOptional<engine::Button>(PageTransform(), "Anchors_UpLeft/Button_Statistics"));
}

void NewvsUIsGamesStarts::OnPlay() {
  // The button's interactable flag is refreshed only once a tick and may lag behind the gate, so a
  // tap asks the gate again.
  if (!StartGateOpen()) return;
  // Set before the state change, so whatever runs on entering Run finds the type in place.
  NewGamesManagers::Instance().NewGamesTypes = NewGamesTypes::Normal;
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Run);
}

void NewvsUIsGamesStarts::OnEnter() {
  hiding = false;
  ResetBreath();
  ShowRecords();
  ShowMaxNumber();
  ShowBalance();
  ShowPlayLabel();
  W::SetShown(rankBtn.Get(), false);
}

void NewvsUIsGamesStarts::ShowRecords() { W::SetNumber(maxScoreText.Get(), NewGamesDatas::MaxGameScore); }

void NewvsUIsGamesStarts::ShowBalance() { W::SetNumber(tokenText.Get(), NewGamesDatas::GameToken); }

void NewvsUIsGamesStarts::ShowMaxNumber() { W::ShowNumberIcon(maxNumber.Get(), NewGamesDatas::MaxNumber); }

// Fits the label by scaling the authored size by room over width: at size 60, a text 400 wide in a
// room of 300 gets size 45. The cast rounds down, so the result does not overshoot the room
// through rounding.
void NewvsUIsGamesStarts::ShowPlayLabel() {
  engine::Text* label = playText.Get();
  if (!label || !label->rectTransform()) return;
  label->SetText(NewGamesStateRuns::ResumesSavedGame() ? ContinueLabel : PlayLabel);
  // Restored before measuring; otherwise PLAY would keep the smaller size an earlier CONTINUE had
  // needed.
  label->SetFontSize(playFontSize);
  const float room = label->rectTransform()->GetRect().width;
  const float width = label->PreferredWidth();
  if (width > room) label->SetFontSize(static_cast<int>(static_cast<float>(playFontSize) * room / width));
}

void NewvsUIsGamesStarts::OnTick() {
  UpdateToken();
  NewvsUIsGameShops::FadeCounterBeneath(tokenGroup.Get());
  ApplyStartGate();
  UpdateBreath();
}

void NewvsUIsGamesStarts::UpdateToken() {
  NewGamesManagers& game = NewGamesManagers::Instance();
  // The counter is advanced and written only while the manager's flag is set; otherwise the text
  // keeps what ShowBalance wrote.
  if (game.isUpdateToken) W::SetNumber(tokenText.Get(), game.UpdateTokenCounter());
}

void NewvsUIsGamesStarts::ApplyStartGate() {
  engine::Button* play = playBtn.Get();
  const bool open = StartGateOpen();
  if (play && play->Interactable() != open) play->SetInteractable(open);
}

void NewvsUIsGamesStarts::UpdateBreath() {
  engine::Button* play = playBtn.Get();
  if (!play || !play->gameObject().ActiveInHierarchy()) return;
  // A disabled or departing button rests at its base scale, and its next pulse starts from the
  // beginning.
  if (!play->Interactable() || hiding) {
    ResetBreath();
    return;
  }
  // Wrapping keeps the time below 2.2, so float precision does not degrade on a page left open for
  // long. Unscaled time keeps the pulse going when the game's time scale is zero.
  playButtonBreathTime = std::fmod(playButtonBreathTime + engine::Time::UnscaledDeltaTime(), PlayButtonBreathPeriod);
  // Swings between 1 and 1.06: at 0 s the cosine is 1 and grow is 1, at 0.55 s it is 1.03, and at
  // 1.1 s the cosine is -1 and grow is 1.06.
  const float grow = 1 + PlayButtonBreathAmount * (1 - std::cos(BreathAngularSpeed * playButtonBreathTime)) / 2;
  // Each frame scales the stored base, not the current scale, so growth cannot build up. Depth is
  // left as it was.
  const engine::Vec3 base = playButtonBaseScale;
  play->transform().SetLocalScale({base.x * grow, base.y * grow, base.z});
}

void NewvsUIsGamesStarts::ResetBreath() {
  playButtonBreathTime = 0;
  if (engine::Button* play = playBtn.Get()) play->transform().SetLocalScale(playButtonBaseScale);
}

void NewvsUIsGamesStarts::Hide() {
  // Set before the base class hides the page, so ticks during the fade cannot start the breath
  // again.
  hiding = true;
  ResetBreath();
  NewParentUIPage::Hide();
}

void NewvsUIsGamesStarts::Unsubscribe() {
  // Both OnRelease and the destructor come here; the zeroed token makes the second call do
  // nothing.
  if (walletToken == 0) return;
  Brambly::Sdk::VeltoSdkWallet::WalletChanged.Unsubscribe(walletToken);
  walletToken = 0;
}

void NewvsUIsGamesStarts::OnRelease() { Unsubscribe(); }
