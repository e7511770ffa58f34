/*
 * Shares the rows of one job among sleeping threads and the caller. Run posts the job under the
 * mutex, raises the generation and wakes the workers; they and the caller then take stripes from
 * one counter, and the caller waits until all are finished. The mutex guards the job's fields and
 * is released while a stripe is drawn.
 */
#include "engine/render/RowWorkers.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

RowWorkers::RowWorkers(int count) {
  for (int i = 0; i < count; ++i) threads.emplace_back([this] { Serve(); });
}

RowWorkers::~RowWorkers() {
  {
    const std::lock_guard lock(mutex);
    stop = true;
  }
  wake.notify_all();
  for (std::thread& t : threads) t.join();
}

RowWorkers& RowWorkers::Shared() {
  // An unknown core count is reported as 0, which clamps to no workers: the caller then draws
  // everything itself.
  static RowWorkers shared(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3));
  return shared;
}

void RowWorkers::Run(int count, int width, const std::function<void(int, int)>& job) {
  if (count <= 0) return;
  const std::size_t pixels = static_cast<std::size_t>(count) * static_cast<std::size_t>(std::max(width, 0));
  const int split = std::min(static_cast<int>(threads.size()) + 1, count);
  if (split < 2 || pixels < MinPixels) {
    job(0, count);
    return;
  }
  const std::lock_guard one(running);
  std::unique_lock lock(mutex);
  work = &job;
  rows = count;
  stripes = split;
  taken = finished = 0;
  const std::uint64_t current = ++generation;
  wake.notify_all();
  DrawStripes(lock, current);
  done.wait(lock, [&] { return finished == stripes; });
  work = nullptr;
}

void RowWorkers::Serve() {
  std::uint64_t seen = 0;
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [&] { return stop || generation != seen; });
    if (stop) break;
    seen = generation;
    DrawStripes(lock, seen);
  }
  lock.unlock();
  // SDL frees what it keeps per thread (an error text of a failed conversion) only for threads of its own.
  SDL_TLSCleanup();
}

void RowWorkers::DrawStripes(std::unique_lock<std::mutex>& lock, std::uint64_t job) {
  // Tested again after each stripe, as the lock was released meanwhile: a worker that wakes late
  // finds no stripe left, or a newer generation, and takes nothing.
  while (generation == job && taken < stripes) {
    const int stripe = taken++;
    // 10 rows in 4 stripes split at 0, 2, 5, 7 and 10. The 64-bit product keeps rows * stripe from
    // overflowing.
    const int first = static_cast<int>(static_cast<std::int64_t>(rows) * stripe / stripes);
    const int last = static_cast<int>(static_cast<std::int64_t>(rows) * (stripe + 1) / stripes);
    const auto* run = work;
    lock.unlock();
    (*run)(first, last);
    lock.lock();
    if (++finished == stripes) done.notify_one();
  }
}

}  // namespace engine
