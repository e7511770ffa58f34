// The app's player-facing extras, through the real numble: the bot, Escape as back, the frame counter and
// the log level switch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/app/AppSessionFixture.h"
#include "tests/app/ChildProcess.h"

namespace numble::testing {
namespace {

using Json = AppSessionFixture::Json;
using Board = std::vector<std::vector<int>>;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// Size of the group of equal numbers around (c, l), searched independently of the game's own rules.
int GroupSize(const Board& board, int c, int l) {
  std::vector<std::vector<bool>> seen(board.size(), std::vector<bool>(board[0].size()));
  std::vector<std::pair<int, int>> open{{c, l}};
  seen[c][l] = true;
  int size = 0;
  while (!open.empty()) {
    const auto [x, y] = open.back();
    open.pop_back();
    ++size;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= static_cast<int>(board.size()) || ny >= static_cast<int>(board[nx].size())) continue;
      if (seen[nx][ny] || board[nx][ny] != board[c][l]) continue;
      seen[nx][ny] = true;
      open.emplace_back(nx, ny);
    }
  }
  return size;
}

// Whether the card merges somewhere on the board.
bool MergeExists(Board board, int card) {
  for (std::size_t c = 0; c < board.size(); ++c) {
    for (std::size_t l = 0; l < board[c].size(); ++l) {
      if (board[c][l] >= 50) continue;
      board[c][l] += card;
      const bool merges = board[c][l] > 0 && GroupSize(board, static_cast<int>(c), static_cast<int>(l)) >= 3;
      board[c][l] -= card;
      if (merges) return true;
    }
  }
  return false;
}

// Whether the picture holds more than one colour (a shot of nothing drawn is one flat colour).
bool ShowsSomething(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  SDL_Surface* pixels = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  SDL_FreeSurface(loaded);
  if (!pixels) return false;
  const auto* row = static_cast<const Uint32*>(pixels->pixels);
  bool varied = false;
  for (int y = 0; y < pixels->h && !varied; ++y) {
    const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
    varied = std::any_of(line, line + pixels->w, [&](Uint32 pixel) { return pixel != row[0]; });
  }
  SDL_FreeSurface(pixels);
  return varied;
}

class ProductFeaturesTest : public AppSessionFixture {
 protected:
  void SetUp() override { seed = "3"; }
  // Through the tutorial to a normal game at rest.
  void PlayPastTutorial() {
    PlayUntil("NewvsUIsGamesTipss");
    Send("click NewvsUIsGamesTipss:Static_Image");
    Send("autoplay moves 0");
  }
};

TEST_F(ProductFeaturesTest, TheBotMergesWheneverTheFrontCardCanAndPlaysWholeGames) {
  Launch();
  PlayPastTutorial();
  int mergesSeen = 0;
  for (int move = 0; move < 15; ++move) {
    const Json before = WaitForRestingGame();
    if (before["state"] != "Run" || before["hand"].empty()) break;
    const bool canMerge = MergeExists(before["board"].get<Board>(), before["hand"][0].get<int>());
    const Json played = Send("autoplay moves 1 3000");
    ASSERT_EQ(played["moves"], 1) << played.dump();
    if (!canMerge) continue;
    ++mergesSeen;
    EXPECT_GT(State()["score"].get<int>(), before["score"].get<int>()) << "no merge from " << before.dump();
  }
  EXPECT_GT(mergesSeen, 0);

  // On its own it pays or declines the revives, leaves the results and starts the next game.
  PlayUntil("Over");
  PlayUntil("Run", 20000);
  EXPECT_EQ(State()["score"], 0);
  Close();
}

// The start-up waits on real threads (the packaged config read, the local SDK's answers), which frames run far
// ahead of; so the frames are counted from the start page on, which Launch awaits in real time.
TEST_F(ProductFeaturesTest, TheAutoplayFlagPlaysWhileTheConsoleOnlyRunsFrames) {
  Launch({"--autoplay"});
  Send("frames 4000");
  const Json state = State();
  EXPECT_EQ(state["state"], "Run");
  EXPECT_GT(state["score"].get<int>(), 0);
  Close();
}

TEST_F(ProductFeaturesTest, EscapeClosesTheTopOverlayGoesBackAndPausesAGame) {
  Launch();
  Send("click NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings");
  Send("frames 40");
  ASSERT_TRUE(HasPage(State(), "NewvsUIsGamesSettings"));
  Send("key Escape");
  Send("frames 40");
  EXPECT_EQ(State()["pages"], Json::array({"NewvsUIsGamesStarts"}));

  // The tutorial cannot be paused.
  Send("click NewvsUIsGamesStarts:Anchors_Down/Button_Start");
  PlayUntil("NewvUIsGamesCourses", 600);
  Send("key Escape");
  Send("frames 30");
  EXPECT_FALSE(HasPage(State(), "NewvUIsGamesPauses"));

  PlayPastTutorial();
  WaitForRestingGame();
  Send("key Escape");
  Send("frames 30");
  EXPECT_TRUE(HasPage(State(), "NewvUIsGamesPauses"));
  Send("key Escape");  // continue
  Send("frames 30");
  const Json resumed = State();
  EXPECT_FALSE(HasPage(resumed, "NewvUIsGamesPauses"));
  EXPECT_EQ(resumed["state"], "Run");

  PlayUntil("NewvsUIsGamesResults");
  Send("frames 40");
  Send("key Escape");  // home
  PlayUntil("NewvsUIsGamesStarts", 600);
  EXPECT_EQ(State()["state"], "Start");
  Close();
}

// What a script sees: a page it waited for is on screen as it rests, and a bot held by the pause page says so
// at once instead of running to its frame limit.
TEST_F(ProductFeaturesTest, AScriptSeesThePageItReachedAndHearsAtOnceWhenThePauseHoldsTheBot) {
  Launch();
  const std::filesystem::path shot = work / "start.png";
  ASSERT_EQ(Send("shot " + shot.string())["ok"], true);
  EXPECT_TRUE(ShowsSomething(shot));

  PlayPastTutorial();
  WaitForRestingGame();
  Send("click NewvsUIsGamesRuns:Anchors_Up/Button_Pause");
  const Json held = Send("autoplay moves 1");
  EXPECT_EQ(held["reached"], false);
  EXPECT_LT(held["frames"].get<int>(), 120);
  EXPECT_THAT(held.value("waitingFor", ""), HasSubstr("close NewvUIsGamesPauses first"));
  EXPECT_EQ(held["moves"], 0);
  Close();
}

// Escape cancels an armed tool as its second press does; the next Escape pauses.
TEST_F(ProductFeaturesTest, EscapeWithAToolArmedDisarmsItWithoutPausingOrCharging) {
  Launch();
  PlayPastTutorial();
  const Json rest = WaitForRestingGame();
  Send("click NewvsUIsGamesRuns:Anchors_Right/Button_Hammer");
  Send("frames 20");
  const Json armed = State();
  ASSERT_TRUE(HasPage(armed, "NewvUIsGamesMasks")) << armed.dump();
  EXPECT_FALSE(armed["isDrag"].get<bool>());
  EXPECT_TRUE(Shows("NewvUIsGamesMasks/Static_Image_Mask/Text_Hint"));

  Send("key Escape");
  Send("frames 20");
  const Json cancelled = State();
  EXPECT_FALSE(HasPage(cancelled, "NewvUIsGamesMasks"));
  EXPECT_FALSE(HasPage(cancelled, "NewvUIsGamesPauses"));
  EXPECT_TRUE(cancelled["isDrag"].get<bool>());
  EXPECT_EQ(cancelled["tokens"], rest["tokens"]);

  Send("key Escape");
  Send("frames 30");
  EXPECT_TRUE(HasPage(State(), "NewvUIsGamesPauses"));
  Close();
}

// The level-up pop-up lets taps through to the game, and Escape too: it pauses, and the pop-up waits.
TEST_F(ProductFeaturesTest, EscapeUnderALevelUpPopUpPausesTheGame) {
  Launch();
  PlayPastTutorial();
  PlayUntil("NewvUIsGamesLeveslUps");
  Send("key Escape");
  Send("frames 30");
  const Json paused = State();
  EXPECT_TRUE(HasPage(paused, "NewvUIsGamesPauses")) << paused.dump();
  EXPECT_FALSE(HasPage(paused, "NewvUIsGamesLeveslUps"));
  Send("key Escape");  // continue
  Send("frames 30");
  EXPECT_TRUE(HasPage(State(), "NewvUIsGamesLeveslUps"));
  Close();
}

TEST_F(ProductFeaturesTest, TheFrameCounterShowsFramesPerSecondAboveTheGame) {
  Launch({"--show-fps"});
  Send("frames 60");
  const Json objects = Send("tree")["objects"];
  const auto counter = std::find_if(objects.begin(), objects.end(),
                                    [](const Json& o) { return o["path"] == "FpsOverlay/Text_Fps"; });
  ASSERT_NE(counter, objects.end());
  // The fixed clock of a headless run gives 60 frames a second whatever they cost.
  EXPECT_THAT((*counter)["text"].get<std::string>(),
              ::testing::MatchesRegex("60 fps  work [0-9]+\\.[0-9]+ ms  p99 [0-9]+\\.[0-9]+ ms"));
  Close();
}

TEST_F(ProductFeaturesTest, TheLogLevelSwitchFiltersStandardErrorButNotTheLogFile) {
  const auto run = [&](const std::string& level) {
    std::vector<std::string> args{ChildProcess::NumbleBinary().string(), "--headless", "--console", "--data-dir",
                                  (work / (level.empty() ? "default" : level)).string()};
    if (!level.empty()) args.insert(args.end(), {"--log-level", level});
    // The host logs its boot at info level; the start page is up once it has.
    ChildProcess child(args, "autoplay until NewvsUIsGamesStarts\nquit\n", work.Path());
    return child.Wait(60s);
  };
  const auto info = run("info");
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_THAT(info.err, HasSubstr(" INFO "));
  const auto byDefault = run("");  // a player starting the game from a terminal sees warnings and errors only
  EXPECT_EQ(byDefault.exitCode, 0);
  EXPECT_THAT(byDefault.err, Not(HasSubstr(" INFO ")));

  const auto quiet = run("error");
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_THAT(quiet.err, Not(HasSubstr(" INFO ")));
  std::ifstream file(work / "error" / "numble.log");
  std::stringstream logged;
  logged << file.rdbuf();
  EXPECT_THAT(logged.str(), HasSubstr(" INFO "));

  const auto refused = run("loud");
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_THAT(refused.err, HasSubstr("--log-level needs info, warning or error, not 'loud'"));
}

}  // namespace
}  // namespace numble::testing
