#pragma once

namespace engine {
class ConsoleRegistry;
}  // namespace engine

// The console commands of the player-facing features:
//   autoplay moves N [MAX]     the bot plays until it has made N drops and the board rests again (or the game
//                              left play), at most MAX frames (default 36000)
//   autoplay until NAME [MAX]  the bot plays until the page NAME (a page class) is shown or the game is in the
//                              state NAME (Start, Run, Over), at most MAX frames
//       both reply {"ok":true,"reached":true|false,"frames":n,"moves":m,"state":..,"pages":[..]}
//   key [Shift+]NAME           presses and releases the key NAME (SDL key names: Escape, Return, A, ...),
//                              with Shift held when asked
//                              through the platform's event queue; replies after the frame that handled it
//                              {"ok":true,"frame":n}
//   sleep MS                   runs frames paced at 60 a second of real time for MS milliseconds, for what
//                              answers on real time (the local SDK's latencies): {"ok":true,"frames":n}
//   window W H                 resizes the window (not headless); replies with the screen size the layout uses
//                              a few frames later: {"ok":true,"width":w,"height":h}
//   memory                     {"ok":true,"residentKb":n}: resident memory of the process
class ProductCommands {
 public:
  static constexpr long long DefaultMaxFrames = 36000;
  static constexpr long long MaxSleepMs = 600000;

  static void Register(engine::ConsoleRegistry& console);
};
