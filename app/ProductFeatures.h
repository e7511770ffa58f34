#pragma once

class CommandLine;

// The player-facing extras of the app, switched on from the command line once the first scene has loaded:
// Escape as back (always), the frame counter (--show-fps) and the bot (--autoplay).
class ProductFeatures {
 public:
  static void Start(const CommandLine& line);
};
