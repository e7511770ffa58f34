#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/render/DamageTracker.h"
#include "engine/render/PixelRect.h"

struct SDL_Surface;

namespace engine {

class SdlRenderBackend;

// Proof that drawing only what changed shows what drawing everything shows: each frame watched, the UI is drawn
// through the damage path into one surface, which keeps its pixels as a window's does, and in full into
// another, and the two are compared pixel by pixel. A difference is logged as an error naming the frame and
// the box of the pixels that differ; the damaged surface is then drawn afresh so later frames are judged on
// their own.
class DamageCheck {
 public:
  DamageCheck(int width, int height);
  DamageCheck(const DamageCheck&) = delete;
  DamageCheck& operator=(const DamageCheck&) = delete;
  ~DamageCheck();

  // Checks the next `frames` frames, the first drawn afresh.
  void Watch(int frames);
  // Draws and compares the frame, while frames to check remain.
  void Frame();
  std::int64_t Checked() const { return checked; }
  // Frames whose pixels differed so far.
  int Differences() const { return differences; }

  // The box of the pixels whose colour differs between two surfaces of one size in a 32-bit format (alpha and
  // padding bits ignored); nullopt when none do.
  static std::optional<PixelRect> Difference(const SDL_Surface& a, const SDL_Surface& b);

 private:
  struct Target {
    SDL_Surface* surface = nullptr;
    std::unique_ptr<SdlRenderBackend> backend;
  };
  static Target MakeTarget(int width, int height);

  Target damaged;
  Target full;
  DamageTracker tracker;
  int remaining = 0;
  std::int64_t checked = 0;
  int differences = 0;
};

}  // namespace engine
