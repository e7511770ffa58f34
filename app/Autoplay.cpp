#include "app/Autoplay.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/core/NewvMergesRaycasts.h"
#include "game/screens/NewvsUIsGamesResurrections.h"
#include "online/host/VeltoSdkHostErrorPanel.h"

namespace {

using Json = NewGamesAutomations::Json;

// Pages that run by themselves (pop-ups, the tool mask) or that somebody else opened: the bot waits.
constexpr std::string_view WaitPages[] = {"NewvUIsGamesLeveslUps", "NewvUIsGamesMaxsBoxs", "NewvUIsGamesNewsRecords",
                                          "NewvUIsGamesMasks",     "NewvUIsGamesPauses",   "NewvsUIsGameShops",
                                          "NewvsUIsGamesSettings", "NewvsUIsGamesGiftCodes"};

constexpr const char* PlayButton = "NewvsUIsGamesStarts:Anchors_Down/Button_Start";
constexpr const char* TipsButton = "NewvsUIsGamesTipss:Static_Image";
constexpr const char* ContinueButton = "NewvsUIsGamesResults:Static_Image_Bg/Button_Continue";
constexpr const char* DeclineButton = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close";
constexpr const char* FirstReviveButton = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes";
constexpr const char* SecondReviveButton = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_SecondBuyRes";

bool Shown(const Json& pages, std::string_view name) {
  return std::any_of(pages.begin(), pages.end(), [&](const Json& page) { return page.get<std::string>() == name; });
}

// A button a player could press now: shown, enabled and interactable.
bool Pressable(const char* path) {
  std::string error;
  engine::GameObject* object = engine::UiConsoleCommands::Resolve(path, error);
  if (!object || !object->ActiveInHierarchy()) return false;
  const auto* button = object->GetComponent<engine::Button>();
  return button && button->IsActiveAndEnabled() && button->IsInteractable();
}

// A real click on the button; "" when it could not be pressed (still animating in, covered, ...).
std::string Press(const char* path) {
  if (!Pressable(path)) return "";
  return engine::UiConsoleCommands::Click(path).value("ok", false) ? std::string("click ") + path : "";
}

std::string Revive() {
  const bool first = Pressable(FirstReviveButton);
  const int price = first ? NewvsUIsGamesResurrections::FirstPrice : NewvsUIsGamesResurrections::SecondPrice;
  const char* pay = first ? FirstReviveButton : SecondReviveButton;
  if (NewGamesDatas::GameToken >= price && Pressable(pay)) return Press(pay);
  return Press(DeclineButton);  // shown two seconds after the offer opens
}

}  // namespace

void Autoplay::Start() {
  if (systemId) return;
  cooldown = ThinkFrames;
  systemId = engine::Engine::AddSystem(engine::FramePhase::PointerEvents, &Autoplay::Tick).id;
}

void Autoplay::Stop() {
  if (!systemId) return;
  engine::Engine::RemoveSystem({engine::FramePhase::PointerEvents, systemId});
  systemId = 0;
}

bool Autoplay::Running() { return systemId != 0; }

void Autoplay::Tick() {
  if (cooldown > 0) {
    --cooldown;
    return;
  }
  if (!Act().empty()) cooldown = ThinkFrames;
}

std::string Autoplay::Act() {
  if (Brambly::Sdk::VeltoSdkHostErrorPanel::IsVisible()) return "";
  if (std::string done = ActOnPages(); !done.empty()) return done;
  return DropFrontCard();
}

std::string Autoplay::ActOnPages() {
  const Json pages = NewGamesAutomations::ActivePages();
  for (std::string_view name : WaitPages) {
    if (Shown(pages, name)) return "";
  }
  if (Shown(pages, "NewvsUIsGamesTipss")) return Press(TipsButton);
  if (Shown(pages, "NewvsUIsGamesResurrections")) return Revive();
  if (Shown(pages, "NewvsUIsGamesResults")) return Press(ContinueButton);
  if (Shown(pages, "NewvsUIsGamesStarts")) return Press(PlayButton);
  return "";
}

std::string Autoplay::DropFrontCard() {
  NewGamesManagers& game = NewGamesManagers::Instance();
  if (!game.isRun || !game.isDrag || game.isFinish || game.isPause || game.NewCardControllers.empty()) return "";
  const auto& front = game.NewCardControllers.front();
  if (!front->CtrlObject() || !front->CtrlObject()->ActiveInHierarchy()) return "";
  const auto& cells = game.NewvMergesItemControllerss;
  Board board;
  for (const auto& column : cells) {
    if (column.size() != static_cast<std::size_t>(NewGamesStaticsDatas::MergeLine)) return "";  // not at rest
    auto& numbers = board.emplace_back();
    for (const auto& cell : column) numbers.push_back(cell->Number);
  }
  const auto accepts = [&](Place place) {
    const auto& cell = cells[place.column][place.line];
    if (cell->Number >= NewGamesStaticsDatas::MaxNumber || !cell->CtrlObject()) return false;
    return game.DetectionCourse(cell->CtrlObject()->GetComponent<NewvMergesRaycasts>());
  };
  const auto place = ChooseDrop(board, front->Number, accepts);
  if (!place) return "";
  const Json reply = NewGamesAutomations::Drop(place->column, place->line);
  if (!reply.value("dropped", false)) return "";
  ++moves;
  return "drop " + std::to_string(place->column) + " " + std::to_string(place->line);
}

std::optional<Autoplay::Place> Autoplay::ChooseDrop(const Board& board, int card,
                                                    const std::function<bool(Place)>& accepts) {
  // Higher is better: merges first by their score, then the group the drop builds, then the smaller number.
  using Rank = std::tuple<bool, int, int, int>;
  std::optional<Place> best;
  Rank bestRank;
  Board after = board;
  for (int column = 0; column < static_cast<int>(board.size()); ++column) {
    for (int line = 0; line < static_cast<int>(board[column].size()); ++line) {
      const Place place{column, line};
      if (!accepts(place)) continue;
      int& number = after[column][line];
      number = board[column][line] + card;
      const auto group = NewvMergesBoardsRules::FindGroup(after, column, line);
      const int size = number > 0 ? static_cast<int>(group.cells.size()) : 0;
      const bool merges = size >= NewGamesStaticsDatas::MinMergeCount;
      const int score = merges ? NewvMergesBoardsRules::MergeScore(number, static_cast<int>(group.steps.size())) : 0;
      const Rank rank{merges, score, size, -number};
      number = board[column][line];
      if (!best || rank > bestRank) {
        best = place;
        bestRank = rank;
      }
    }
  }
  return best;
}
