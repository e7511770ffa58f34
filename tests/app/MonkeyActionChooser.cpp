/*
 * Turns draws from a seeded engine into the next action line of a monkey run, and expands gesture
 * lines into console commands. Next chooses between account actions, presses on the buttons just
 * listed, and board or bot moves, with each choice drawn through Below, so an action depends on
 * the seed, on what the app showed and on the draws made before it. Commands is static and draws
 * nothing, so a stored action can be expanded again without the chooser that made it.
 */
#include "tests/app/MonkeyActionChooser.h"

namespace numble::testing {
namespace {

constexpr int BoardSize = 5;
constexpr int MaxGapFrames = 40;
constexpr int MaxRepeatGapFrames = 12;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Objects a player can press: the buttons, the input field of the gift page and the tip's picture.
bool Pressable(const std::string& path) {
  // With no slash in the path, rfind gives npos and npos + 1 wraps to 0, so the whole path is
  // taken as the name.
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.rfind("Button_", 0) == 0 || EndsWith(name, "Btn") || name == "RedeemCodePanel" ||
         (path.find("Tips") != std::string::npos && name == "Static_Image");
}

}  // namespace

MonkeyActionChooser::MonkeyActionChooser(std::uint64_t seed, Options options) : options(options), random(seed) {}

// Draws from 0 to bound - 1, so the bound must be at least 1. OneOf passes a list's size here and
// therefore needs a list that is not empty.
int MonkeyActionChooser::Below(int bound) {
  return static_cast<int>(std::uniform_int_distribution<int>(0, bound - 1)(random));
}

std::vector<std::string> MonkeyActionChooser::Pressables(const Json& objects) {
  std::vector<std::string> paths;
  for (const Json& object : objects) {
    const std::string path = object.value("path", "");
    if (Pressable(path)) paths.push_back(path);
  }
  return paths;
}

std::string MonkeyActionChooser::Next(const Json& state, const Json& objects) {
  const std::vector<std::string> buttons = Pressables(objects);
  const int roll = Below(100);
  // One roll serves both tests below: with accounts, 18 in 100 go to account actions and 32 to
  // presses; without them, 50 go to presses. When nothing can be pressed, those rolls fall through
  // to GameAction.
  if (options.accounts && roll < 18) return AccountAction();
  if (!buttons.empty() && roll < 50) {
    const std::string& button = OneOf(buttons);
    if (Below(4) == 0) return "twice " + button + " " + std::to_string(1 + Below(MaxRepeatGapFrames));
    return "click " + button;
  }
  // The bot plays only the game page; over another page it would wait out its frames.
  const Json& pages = state["pages"];
  const bool botPlays = pages.is_array() && !pages.empty() && pages.back() == "NewvsUIsGamesRuns";
  return GameAction(botPlays);
}

std::string MonkeyActionChooser::GameAction(bool botPlays) {
  // The autoplay branches start at 75, so a roll below 75 keeps them out of reach when the bot
  // cannot play. The limits are cumulative: 40 to 51 is a tap, 12 rolls in all.
  const int roll = botPlays ? Below(100) : Below(75);
  // Drawn before the branch, so the cell uses up two draws even for actions that ignore it. Moving
  // it would change what a seed produces from here on.
  const std::string cell = std::to_string(Below(BoardSize)) + " " + std::to_string(Below(BoardSize));
  if (roll < 40) return "drop " + cell;
  if (roll < 52) return "tap " + cell;
  if (roll < 62) return "key Escape";
  if (roll < 68) return "type " + OneOf<std::string>({"NUMBLE100", "WELCOME", "DAILY50", "LAUNCH2020", "SUMMERFEST", "NOPE"});
  if (roll < 72) return "restart";
  if (roll < 75) return "kill";
  if (roll < 90) return "autoplay moves " + std::to_string(1 + Below(4)) + " 800";
  return "autoplay until NewvsUIsGamesResurrections 4000";
}

std::string MonkeyActionChooser::AccountAction() {
  // The 13 values are equally likely. The value 8 has no case of its own and ends in the default.
  switch (Below(13)) {
    case 9:
      // A repeated entry raises its odds: DAILY50 comes up two times in five.
      return "redeem " + OneOf<std::string>({"NUMBLE100", "WELCOME", "DAILY50", "DAILY50", "LAUNCH2020"});
    case 10:
      return "buy " + std::to_string(Below(3));
    case 11:
      return "logout";
    case 12:
      return "choose " + std::to_string(1 + Below(3));
    case 0:
      return "sdk purchase " + OneOf<std::string>({"approve", "approve", "cancel", "pending", "fail"});
    case 1:
      return "sdk latency " + OneOf<std::string>({"0", "50", "300", "1200"});
    case 2:
      return "sdk redeem-latency " + OneOf<std::string>({"0", "100", "400", "1500"});
    case 3:
      return "sdk account " + OneOf<std::string>({"monkey_a", "monkey_b", "monkey_c"});
    case 4:
      return "sdk signout " + OneOf<std::string>({"ok", "fail", "gone"});
    case 5:
      return OneOf<std::string>({"sdk chooser show", "sdk chooser pick 1", "sdk chooser pick 2", "sdk chooser guest",
                                 "sdk chooser close"});
    case 6:
      return "sdk catalog-status " + OneOf<std::string>({"200", "200", "500", "timeout"});
    case 7:
      return "sleep " + std::to_string(50 * (1 + Below(30)));
    default:
      return "kill";
  }
}

std::vector<std::string> MonkeyActionChooser::Commands(const std::string& action) {
  const auto space = action.find(' ');
  const std::string verb = action.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : action.substr(space + 1);
  if (verb == "twice") {
    // The path may itself hold spaces, as "Scroll View" does, so the frame count is split off at
    // the last space: "twice A/B 7" becomes click A/B, frames 7, click A/B.
    const auto last = rest.rfind(' ');
    const std::string click = "click " + rest.substr(0, last);
    return {click, "frames " + rest.substr(last + 1), click};
  }
  if (verb == "redeem") {
    return {"click NewvsUIsGamesStarts:Anchors_Down/Button_Gift", "frames 40",
            "click NewvsUIsGamesGiftCodes:OpenAnim/RedeemCodePanel", "type " + rest,
            "click NewvsUIsGamesGiftCodes:OpenAnim/ClaimBtn"};
  }
  if (verb == "buy") {
    // One of the two shop buttons is there: the start page's or the game page's.
    return {"click NewvsUIsGamesStarts:Anchors_Down/Button_Shop", "click NewvsUIsGamesRuns:Anchors_UpRight/Diamond/Button_Buy",
            "frames 60", "click NewvsUIsGameShops:Static_Image_Bg/Scroll View/Grid/ShopRow_0" + rest + "/Button_Buy"};
  }
  if (verb == "logout") {
    return {"click NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings", "frames 40", "click NewvsUIsGamesSettings:Button_Logout"};
  }
  // The library asks the chooser on its own thread; the panel takes the request on its next frame.
  if (verb == "choose") return {"sdk chooser show", "sleep 100", "frames 2", "sdk chooser pick " + rest};
  return {action};
}

std::string MonkeyActionChooser::Gap() { return "frames " + std::to_string(Below(MaxGapFrames + 1)); }

}  // namespace numble::testing
