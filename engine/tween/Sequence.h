#pragma once
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// Tweens and callbacks on one timeline. Append puts a tween after everything so far, Join runs it with
// the last appended one, Insert at a time; intervals and callbacks sit on the same timeline. A tween added
// here is advanced by the sequence only (never on its own); an endless child counts as one loop. Restart
// loops put every child back to its start value. If any child's target dies, the whole sequence dies
// silently. The sequence itself eases linearly.
class Sequence final : public Tween {
 public:
  Sequence();

  Sequence& Append(const std::shared_ptr<Tween>& tween);
  Sequence& Join(const std::shared_ptr<Tween>& tween);
  Sequence& Insert(float atSeconds, const std::shared_ptr<Tween>& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(Callback callback);
  Sequence& InsertCallback(float atSeconds, Callback callback);

  bool TargetGone() const override;

 protected:
  void Apply(float) override {}
  void ApplyLoopTime(float seconds, int loop) override;
  void OnKilled() override;

 private:
  struct Child {
    std::shared_ptr<Tween> tween;
    float start = 0;  // seconds into the sequence
  };
  struct Cue {
    float at = 0;  // seconds into the sequence
    Callback callback;
    bool fired = false;
  };

  void Add(const std::shared_ptr<Tween>& tween, float at);
  // Plays children and cues up to `seconds` into the current loop.
  void PlayTo(float seconds);
  void RestartChildren();

  std::vector<Child> children;
  std::vector<Cue> cues;
  float lastAppendStart = 0;
  int currentLoop = 0;
};

}  // namespace engine
