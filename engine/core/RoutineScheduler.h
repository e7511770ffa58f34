#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

// Runs every started routine: owns their coroutine frames and resumes them when their waits are over.
// Entries keep start order; finished and stopped ones are dropped between passes.
class RoutineScheduler {
 public:
  static std::uint64_t Start(Component& owner, Routine routine);
  static void Stop(const Component& owner, std::uint64_t id);
  static void StopAll(const Component& owner);
  static void ResumeFrame();       // the routine phase, after Update
  static void ResumeEndOfFrame();  // after layout and drawing
  static bool InEndOfFramePass() { return inEndOfFramePass; }
  static int ActiveCount();        // routines neither finished nor stopped
  static void Clear();             // destroys every routine frame (engine shutdown)

 private:
  struct Entry {
    std::uint64_t id = 0;
    const Component* owner = nullptr;
    Routine routine;
    bool running = false;  // being resumed right now: destroy its frame only when it suspends
    bool over = false;     // finished or stopped
  };

  static Routine::State& StateOf(Entry& entry);
  static void Resume(Entry& entry);
  static void Finish(Entry& entry);
  static bool IsDue(const Routine::State& state, bool endOfFramePass);
  static void Compact();

  static inline std::vector<std::unique_ptr<Entry>> entries;
  static inline std::uint64_t lastId = 0;
  static inline bool inEndOfFramePass = false;
  static inline int passDepth = 0;  // Compact only outside passes
};

}  // namespace engine
