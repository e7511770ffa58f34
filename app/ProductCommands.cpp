/*
 * Gives the console control over the bot, the keyboard queue, real-time waiting and the window
 * size, and reads the process's memory. Each handler checks its words first and answers a bad call
 * with a usage text. Work that needs frames is started by the handler, which then returns a check;
 * the console gets nullopt from it until the result is ready. These checks capture by value,
 * because they run after the handler has returned.
 */
#include "app/ProductCommands.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "app/Autoplay.h"
#include "app/AutomationConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesManagers.h"

namespace {

using Json = AutomationConsole::Json;
using Args = AutomationConsole::Args;
using Outcome = AutomationConsole::Outcome;

// Accepts plain digits that fill the whole text. An empty text, "-1", "+5", "12x" and a number too
// large for long long all give nullopt.
std::optional<long long> WholeNumber(const std::string& text) {
  long long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// The board rests (or there is no game in play): a move has ended.
bool MoveEnded() {
  const NewGamesManagers& game = NewGamesManagers::Instance();
  return !game.isRun || game.isDrag || game.isFinish;
}

// The game state of that name, or the page of that name on screen as it rests (its opening has ended, so a
// shot taken next shows it).
bool Reached(const std::string& name) {
  // One snapshot serves both tests. The game state is compared first, so a name that is both a
  // state and a page counts as reached through the state.
  const Json state = NewGamesAutomations::State();
  const Json& pages = state["pages"];
  if (state["state"] == name) return true;
  return std::find(pages.begin(), pages.end(), Json(name)) != pages.end() && NewGamesAutomations::PageOpened(name);
}

// Lets the bot play until `done`, at most `limit` frames; the bot stops again unless it was already playing.
Outcome PlayUntil(std::function<bool()> done, long long limit) {
  // Remembered so that a bot started earlier, for example from the command line, keeps playing
  // after this command.
  const bool wasRunning = Autoplay::Running();
  const std::int64_t start = engine::Time::FrameCount();
  const std::int64_t startMoves = Autoplay::Moves();
  // The check ends for one of three reasons: the goal is reached, a page holds the bot up, or the
  // frame limit has come. Later calls see the same starting values, so frames and moves count from
  // the command and not from the app's start.
  auto check = [=]() -> std::optional<Json> {
    const std::int64_t frames = engine::Time::FrameCount() - start;
    const bool reached = done();
    // A page the bot waits on until somebody closes it would hold it to the frame limit: answered as soon as
    // the pages have settled (the page awaited may be the one coming in).
    const std::string heldBy = reached || Autoplay::PagesMoving() ? "" : Autoplay::HeldBy();
    // The goal is tested before the limit, so reaching it on the very last frame still replies
    // with reached true.
    if (!reached && heldBy.empty() && frames < limit) return std::nullopt;
    if (!wasRunning) Autoplay::Stop();
    const Json state = NewGamesAutomations::State();
    Json reply{{"reached", reached},
               {"frames", frames},
               {"moves", Autoplay::Moves() - startMoves},
               {"state", state["state"]},
               {"pages", state["pages"]}};
    if (!heldBy.empty()) reply["waitingFor"] = "close " + heldBy + " first: the bot does not play while it is open";
    return AutomationConsole::OkReply(std::move(reply));
  };
  // A goal that already holds is answered without starting the bot, so no extra move is made. The
  // check asks done again and then builds the usual reply.
  if (done()) return {check(), {}};
  Autoplay::Start();
  return AutomationConsole::Wait(check);
}

// Both forms end in PlayUntil and differ in the condition they pass. The limit is optional and is
// read before the form is chosen, so a bad limit is refused before the bot starts.
Outcome AutoplayCommand(const Args& args) {
  const auto& w = args.words;
  const char* usage = "usage: autoplay moves N [MAX] | autoplay until NAME [MAX]";
  if (w.size() < 2 || w.size() > 3 || (w[0] != "moves" && w[0] != "until")) return AutomationConsole::Fail(usage);
  long long limit = ProductCommands::DefaultMaxFrames;
  if (w.size() == 3) {
    const auto max = WholeNumber(w[2]);
    if (!max) return AutomationConsole::Fail(usage);
    limit = *max;
  }
  if (w[0] == "until") {
    const std::string name = w[1];
    return PlayUntil([name] { return Reached(name); }, limit);
  }
  const auto count = WholeNumber(w[1]);
  if (!count) return AutomationConsole::Fail(usage);
  // The bot's counter runs on between commands, so the goal is relative: with 12 moves made,
  // "moves 5" waits for 17.
  const std::int64_t target = Autoplay::Moves() + *count;
  // The count alone is not enough, as it can reach the target while the last drop is still playing
  // out on the board.
  return PlayUntil([target] { return Autoplay::Moves() >= target && MoveEnded(); }, limit);
}

Outcome Key(const Args& args) {
  // Takes the rest of the line rather than single words, because SDL key names such as "Left
  // Shift" contain spaces.
  if (args.rest.empty()) return AutomationConsole::Fail("usage: key [Shift+]NAME");
  constexpr std::string_view ShiftPrefix = "Shift+";
  // The length test keeps a bare "Shift+" from becoming an empty name; it is looked up as it
  // stands.
  const bool shift = args.rest.size() > ShiftPrefix.size() && args.rest.starts_with(ShiftPrefix);
  const std::string name = shift ? args.rest.substr(ShiftPrefix.size()) : args.rest;
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  if (key == SDLK_UNKNOWN) return AutomationConsole::Fail("unknown key " + args.rest);
  // Press and release are queued together, in this order, before any further frame runs.
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    // Shift is sent as a modifier on the key's own events; no separate Shift key press is queued.
    event.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    if (SDL_PushEvent(&event) < 0) return AutomationConsole::Fail(std::string("cannot queue the key: ") + SDL_GetError());
  }
  const std::int64_t start = engine::Time::FrameCount();
  return AutomationConsole::Wait([start]() -> std::optional<Json> {
    if (engine::Time::FrameCount() <= start) return std::nullopt;
    return AutomationConsole::OkReply({{"frame", engine::Time::FrameCount()}});
  });
}

// Runs frames until a moment on the steady clock, holding each one back so that they come at about
// 60 a second.
Outcome Sleep(const Args& args) {
  const auto ms = args.words.size() == 1 ? WholeNumber(args.words[0]) : std::nullopt;
  if (!ms || *ms > ProductCommands::MaxSleepMs) return AutomationConsole::Fail("usage: sleep MS (0 to 600000)");
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // The end is fixed once, so slow frames do not lengthen the wait.
  const Clock::time_point end = start + std::chrono::milliseconds(*ms);
  const std::int64_t startFrame = engine::Time::FrameCount();
  return AutomationConsole::Wait([=]() -> std::optional<Json> {
    const Clock::time_point now = Clock::now();
    if (now >= end) return AutomationConsole::OkReply({{"frames", engine::Time::FrameCount() - startFrame}});
    // Paces the frames to the real clock, as the window does, until the time is up.
    const auto due = start + std::chrono::microseconds(1'000'000 * (engine::Time::FrameCount() - startFrame + 1) / 60);
    // The first check sleeps until 16.67 ms after the start, the one a frame later until 33.33 ms.
    // Taking the earlier of due and end makes "sleep 10" stop at 10 ms. When frames run late, due
    // has passed and there is no sleep, so the pace catches up.
    std::this_thread::sleep_until(std::min(due, end));
    return std::nullopt;
  });
}

Outcome Window(const Args& args) {
  SDL_Window* window = engine::Engine::Window();
  if (!window) return AutomationConsole::Fail("there is no window (headless)");
  const auto width = args.words.size() == 2 ? WholeNumber(args.words[0]) : std::nullopt;
  const auto height = args.words.size() == 2 ? WholeNumber(args.words[1]) : std::nullopt;
  // The upper bound also keeps the casts to int below within range.
  if (!width || !height || *width < 1 || *height < 1 || *width > 8192 || *height > 8192) {
    return AutomationConsole::Fail("usage: window WIDTH HEIGHT (1 to 8192)");
  }
  SDL_SetWindowSize(window, static_cast<int>(*width), static_cast<int>(*height));
  // The window manager may take a few frames to apply the size.
  const std::int64_t start = engine::Time::FrameCount();
  // Replies after three frames with the size the screen has by then, which can differ from the one
  // asked for if the window manager chose otherwise.
  return AutomationConsole::Wait([start]() -> std::optional<Json> {
    if (engine::Time::FrameCount() < start + 3) return std::nullopt;
    return AutomationConsole::OkReply({{"width", engine::Screen::Width()}, {"height", engine::Screen::Height()}});
  });
}

// Reads Linux's process status text. Where that file cannot be opened the loop does not run and
// the command fails.
Outcome Memory(const Args&) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    const auto digits = line.find_first_of("0123456789");
    if (digits == std::string::npos) break;
    // The conversion stops at the first character that is not a digit, so "VmRSS:   51200 kB"
    // gives 51200.
    return AutomationConsole::Ok({{"residentKb", std::stoll(line.substr(digits))}});
  }
  return AutomationConsole::Fail("the resident memory is not known on this system");
}

}  // namespace

void ProductCommands::Register(engine::ConsoleRegistry& console) {
  console.Register("autoplay", AutoplayCommand);
  console.Register("key", Key);
  console.Register("memory", Memory);
  console.Register("sleep", Sleep);
  console.Register("window", Window);
}
