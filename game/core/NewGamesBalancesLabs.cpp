#include "game/core/NewGamesBalancesLabs.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t WindowPerThread = 256;  // finished rounds that may wait for their turn, per worker
constexpr auto ProgressEvery = std::chrono::milliseconds(100);

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The rounds in play and the finished ones waiting for their turn. Slot i % size holds round i from the
// moment it is finished until the caller has taken it.
class Window {
 public:
  explicit Window(std::uint64_t size) : slots(size) {}

  // The next round to play; nullopt once all are taken or the run stops. Waits while the window is full.
  std::optional<std::uint64_t> Claim(std::uint64_t total, const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex);
    roomFreed.wait(lock, [&] { return stop || next >= total || next < taken + slots.size(); });
    if (stop || next >= total) return std::nullopt;
    return next++;
  }

  void Finish(std::uint64_t index, NewGamesBalancesLabs::Round&& round) {
    {
      std::lock_guard lock(mutex);
      slots[index % slots.size()] = std::move(round);
    }
    finished.notify_one();
  }

  // The round `taken`, once it is finished; nullopt when `deadline` passes or the run stops first.
  std::optional<NewGamesBalancesLabs::Round> Take(Clock::time_point deadline, const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex);
    auto& slot = slots[taken % slots.size()];
    if (!finished.wait_until(lock, deadline, [&] { return stop || slot.has_value(); }) || stop) return std::nullopt;
    NewGamesBalancesLabs::Round round = std::move(*slot);
    slot.reset();
    ++taken;
    lock.unlock();
    roomFreed.notify_all();
    return round;
  }

  void WakeAll() {
    roomFreed.notify_all();
    finished.notify_all();
  }

 private:
  std::mutex mutex;
  std::condition_variable roomFreed;
  std::condition_variable finished;
  std::vector<std::optional<NewGamesBalancesLabs::Round>> slots;
  std::uint64_t next = 0;   // the next round to claim
  std::uint64_t taken = 0;  // rounds handed to the sink
};

}  // namespace

std::uint64_t NewGamesBalancesLabs::RoundSeed(std::uint64_t seed, std::uint64_t index) {
  return Mix(Mix(seed) + 0x9e3779b97f4a7c15ULL * (index + 1));
}

int NewGamesBalancesLabs::AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

bool NewGamesBalancesLabs::Run(const Plan& plan, const Sink& sink, const Progress& progress,
                               const std::atomic<bool>& stop) {
  const int threads = std::max(1, plan.threads);
  Window window(WindowPerThread * static_cast<std::uint64_t>(threads));
  const NewGamesSimulationsRooms room(plan.settings);
  std::vector<std::jthread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      while (const auto index = window.Claim(plan.rounds, stop)) {
        window.Finish(*index, room.Play(RoundSeed(plan.seed, *index)));
      }
    });
  }
  std::uint64_t done = 0;
  auto nextReport = Clock::now();
  while (done < plan.rounds && !stop) {
    if (auto round = window.Take(nextReport, stop)) {
      sink(done, std::move(*round));
      ++done;
    }
    if (Clock::now() >= nextReport) {
      progress(done);
      nextReport = Clock::now() + ProgressEvery;
    }
  }
  window.WakeAll();
  workers.clear();
  progress(done);
  return done == plan.rounds;
}
