/*
 * Drives started routines: Start runs one up to its first wait, then two per-frame passes resume,
 * in start order, the entries whose wait is over. Both ways go through Resume, which reports an
 * escaped exception and hands ended routines to Finish to free their frames. Erasing entries is
 * left to Compact, so indexes stay usable while routines start or stop others.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Frame sums of 1/60 s miss whole seconds by rounding; a wait ends when it is this close.
constexpr double TimeEpsilon = 1e-6;

}  // namespace

Routine::State& RoutineScheduler::StateOf(Entry& entry) { return entry.routine.handle.promise().ownState; }

std::uint64_t RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.Valid()) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = ++lastId;
  entry->owner = &owner;
  entry->routine = std::move(routine);
  // The reference survives growth of the vector during Resume, because the entry itself lives on
  // the heap.
  Entry& added = *entry;
  entries.push_back(std::move(entry));
  StateOf(added).leaf = added.routine.handle;
  Resume(added);
  return added.id;
}

void RoutineScheduler::Resume(Entry& entry) {
  Routine::State& state = StateOf(entry);
  state.kind = Routine::WaitKind::None;
  state.condition = nullptr;
  entry.running = true;
  // While this is above zero Compact does nothing, so a routine calling Clear cannot erase the
  // entry being resumed here.
  ++passDepth;
  state.leaf.resume();
  --passDepth;
  entry.running = false;
  // The error of a routine that was stopped while running is not logged.
  if (state.done && !entry.over && state.error) {
    const std::string where = entry.owner ? entry.owner->gameObject().Name() : std::string("?");
    try {
      std::rethrow_exception(state.error);
    } catch (const std::exception& e) {
      Log::Error("Routine on '" + where + "' ended by an exception: " + e.what());
    } catch (...) {
      Log::Error("Routine on '" + where + "' ended by an exception");
    }
  }
  if (state.done || entry.over) Finish(entry);
}

void RoutineScheduler::Finish(Entry& entry) {
  entry.over = true;
  // A routine that stops itself is still executing, so its frame must outlive this call; Resume
  // calls Finish again once control has returned.
  if (!entry.running) entry.routine = Routine();
}

void RoutineScheduler::Stop(const Component& owner, std::uint64_t id) {
  for (auto& entry : entries) {
    if (entry->id == id && entry->owner == &owner && !entry->over) Finish(*entry);
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (auto& entry : entries) {
    if (entry->owner == &owner && !entry->over) Finish(*entry);
  }
}

bool RoutineScheduler::IsDue(const Routine::State& state, bool endOfFramePass) {
  const std::int64_t frame = Time::FrameCount();
  if (state.kind == Routine::WaitKind::EndOfFrame) return endOfFramePass && frame >= state.frame;
  // A wait begun in frame 7 is first checked in frame 8, even for zero seconds or a condition
  // already true.
  if (endOfFramePass || frame <= state.frame) return false;
  switch (state.kind) {
    case Routine::WaitKind::NextFrame: return true;
    case Routine::WaitKind::ScaledSeconds: return Time::TimeSinceStart() + TimeEpsilon >= state.until;
    case Routine::WaitKind::RealSeconds: return Time::RealtimeSinceStartup() + TimeEpsilon >= state.until;
    case Routine::WaitKind::Until: return !state.condition || state.condition();
    default: return false;
  }
}

void RoutineScheduler::ResumeFrame() {
  // Index walk: routines started during the pass are appended and checked too, but their waits began
  // this frame, so only an end-of-frame wait could be due and this pass skips those.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry* entry = entries[i].get();
    if (!entry->over && !entry->running && IsDue(StateOf(*entry), false)) Resume(*entry);
  }
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
  inEndOfFramePass = true;
  // Routines started in this pass are visited too, but an EndOfFrame they await records the next
  // frame, so they are not resumed twice.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry* entry = entries[i].get();
    if (!entry->over && !entry->running && IsDue(StateOf(*entry), true)) Resume(*entry);
  }
  inEndOfFramePass = false;
  Compact();
}

int RoutineScheduler::ActiveCount() {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->over; }));
}

void RoutineScheduler::Compact() {
  if (passDepth > 0) return;
  std::erase_if(entries, [](const auto& e) { return e->over && !e->running; });
}

// Called from inside a routine, this only marks that routine over; its frame goes when it suspends
// and its entry at a later Compact.
void RoutineScheduler::Clear() {
  for (auto& entry : entries) Finish(*entry);
  Compact();
}

}  // namespace engine
