#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Splits the rows of a large pixel job (a blend, a turned copy) into stripes drawn at once on a few threads, the
// calling thread drawing one of them. Each pixel is computed as it would be alone, so the picture does not depend
// on the split. The threads sleep while nothing is drawn, and Run returns only once every stripe is done, so the
// work may use what the caller holds.
class RowWorkers {
 public:
  // Rows of fewer pixels than this all together are drawn by the caller alone: waking a thread costs more.
  static constexpr std::size_t MinPixels = 64 * 1024;

  explicit RowWorkers(int threads);
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // The drawing's workers: one fewer than the machine's cores, at most three.
  static RowWorkers& Shared();

  // Runs work(first, last) over the rows [0, rows) of `width` pixels each, in disjoint stripes that cover them all.
  // Not re-entrant: the work must not call Run.
  void Run(int rows, int width, const std::function<void(int first, int last)>& work);

 private:
  void Serve();
  // Draws stripes of the current job while any are left, for the job `generation` only.
  void DrawStripes(std::unique_lock<std::mutex>& lock, std::uint64_t generation);

  std::mutex mutex;
  std::condition_variable wake;  // the workers': a job came, or stop
  std::condition_variable done;  // the caller's: the last stripe is done
  std::uint64_t generation = 0;  // counts jobs; a stripe is taken only for the job it was counted for
  const std::function<void(int, int)>* work = nullptr;
  int rows = 0;
  int stripes = 0;
  int taken = 0;
  int finished = 0;
  bool stop = false;
  std::mutex running;  // one job at a time
  std::vector<std::thread> threads;
};

}  // namespace engine
