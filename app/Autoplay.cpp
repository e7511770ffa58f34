/*
 * Runs once a frame in the engine's pointer phase and, unless it is cooling down, makes one
 * decision through Act. Act gives way to the error panel and to moving pages, then lets ActOnPages
 * press a button, and tries a card drop when nothing was pressed. Each step returns a text of what
 * it did; an empty text means nothing was done, and Tick starts the next cooldown only after a
 * real action.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesDatas.h"
#include "game/screens/NewvsUIsGamesResurrections.h"
#include "online/host/VeltoSdkHostErrorPanel.h"

namespace {

using Json = NewGamesAutomations::Json;

// Pages that run by themselves (pop-ups, the tool mask): the bot waits for them to end.
constexpr std::string_view SelfRunningPages[] = {"NewvUIsGamesLeveslUps", "NewvUIsGamesMaxsBoxs",
                                                 "NewvUIsGamesNewsRecords", "NewvUIsGamesMasks"};
// Pages that somebody else opened: the bot waits until they close them.
constexpr std::string_view HeldPages[] = {"NewvUIsGamesPauses", "NewvsUIsGameShops", "NewvsUIsGamesSettings",
                                          "NewvsUIsGamesGiftCodes"};

constexpr const char* PlayButton = "NewvsUIsGamesStarts:Anchors_Down/Button_Start";
constexpr const char* TipsButton = "NewvsUIsGamesTipss:Static_Image";
constexpr const char* ContinueButton = "NewvsUIsGamesResults:Static_Image_Bg/Button_Continue";
constexpr const char* DeclineButton = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close";
constexpr const char* FirstReviveButton = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes";
constexpr const char* SecondReviveButton = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_SecondBuyRes";

// A real click on the button; "" when it could not be pressed (still animating in, covered, ...).
std::string Press(const char* path) {
  if (!NewGamesAutomations::Pressable(path)) return "";
  return engine::UiConsoleCommands::Click(path).value("ok", false) ? std::string("click ") + path : "";
}

// Takes the first offer's price and button when that button can be pressed, otherwise the
// second's. The pay button is tested again because the second may not be pressable either. In that
// case, or when the tokens fall short of the price, the decline button is tried; an empty result
// means it was not ready, and the next tick decides afresh.
std::string Revive() {
  const bool first = NewGamesAutomations::Pressable(FirstReviveButton);
  const int price = first ? NewvsUIsGamesResurrections::FirstPrice : NewvsUIsGamesResurrections::SecondPrice;
  const char* pay = first ? FirstReviveButton : SecondReviveButton;
  if (NewGamesDatas::GameToken >= price && NewGamesAutomations::Pressable(pay)) return Press(pay);
  return Press(DeclineButton);  // shown two seconds after the offer opens
}

}  // namespace

void Autoplay::Install() { engine::Engine::AddSystem(engine::FramePhase::PointerEvents, &Autoplay::Tick); }

void Autoplay::Start() {
  // Without this test, a caller repeating Start would keep resetting the cooldown and hold the bot
  // back.
  if (running) return;
  cooldown = ThinkFrames;
  running = true;
}

void Autoplay::Stop() { running = false; }

bool Autoplay::Running() { return running; }

void Autoplay::Tick() {
  if (!running) return;
  // From 12, twelve ticks count down to 0 and the thirteenth acts.
  if (cooldown > 0) {
    --cooldown;
    return;
  }
  // After a wait the cooldown stays at 0, so the next frame tries again.
  if (!Act().empty()) cooldown = ThinkFrames;
}

std::string Autoplay::Act() {
  if (Brambly::Sdk::VeltoSdkHostErrorPanel::IsVisible() || PagesMoving()) return "";
  // An empty result does not say why no button was pressed, so the drop is tried in every such
  // case; whether one can be made then rests with BestDrop and Drop.
  if (std::string done = ActOnPages(); !done.empty()) return done;
  return DropFrontCard();
}

bool Autoplay::PagesMoving() {
  const Json pages = NewGamesAutomations::ActivePages();
  return std::any_of(pages.begin(), pages.end(),
                     [](const Json& page) { return !NewGamesAutomations::PageOpened(page.get<std::string>()); });
}

std::string Autoplay::HeldBy() {
  const Json pages = NewGamesAutomations::ActivePages();
  for (std::string_view name : HeldPages) {
    if (NewGamesAutomations::PageShown(pages, name)) return std::string(name);
  }
  return "";
}

std::string Autoplay::ActOnPages() {
  const Json pages = NewGamesAutomations::ActivePages();
  // Tested before the button pages, so nothing beneath a running pop-up is pressed.
  for (std::string_view name : SelfRunningPages) {
    if (NewGamesAutomations::PageShown(pages, name)) return "";
  }
  if (!HeldBy().empty()) return "";
  // The order of these tests decides which page is served when several are shown: tips first, then
  // the revive offer, the results and the start page.
  if (NewGamesAutomations::PageShown(pages, "NewvsUIsGamesTipss")) return Press(TipsButton);
  if (NewGamesAutomations::PageShown(pages, "NewvsUIsGamesResurrections")) return Revive();
  if (NewGamesAutomations::PageShown(pages, "NewvsUIsGamesResults")) return Press(ContinueButton);
  if (NewGamesAutomations::PageShown(pages, "NewvsUIsGamesStarts")) return Press(PlayButton);
  return "";
}

std::string Autoplay::DropFrontCard() {
  const auto place = NewGamesAutomations::BestDrop();
  if (!place) return "";
  const Json reply = NewGamesAutomations::Drop(place->column, place->line);
  // A refused drop counts as a wait: moves stays unchanged and no cooldown starts.
  if (!reply.value("dropped", false)) return "";
  ++moves;
  return "drop " + std::to_string(place->column) + " " + std::to_string(place->line);
}
