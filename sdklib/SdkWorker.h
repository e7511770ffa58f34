#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace velto_local {

// One thread of the library running tasks in due-time order (FIFO among equal times). Every callback the
// library makes into the host comes from such a thread, never from the caller's. The library shares one
// process-wide worker (Library()), so that dropping a bridge never has to wait for a task that is itself
// waiting on the host's main thread.
class SdkWorker {
 public:
  using Task = std::function<void()>;

  SdkWorker();
  ~SdkWorker();  // Stop()
  SdkWorker(const SdkWorker&) = delete;
  SdkWorker& operator=(const SdkWorker&) = delete;

  static SdkWorker& Library();

  // Tags tasks for Drop; 0 tags none. A token, not an address: a freed owner's address may come back as another's.
  using Owner = std::uint64_t;
  // A token no other owner has had in this process.
  static Owner NewOwner();

  // Runs `task` on the worker after `delayMs` milliseconds. An error a task throws is logged. `owner` tags the
  // task for Drop.
  void Post(Task task, int delayMs = 0, Owner owner = 0);
  // Discards the queued tasks of `owner` (a running one finishes).
  void Drop(Owner owner);
  bool IsWorkerThread() const;
  // Waits until no task is queued (delayed ones included) or running; false when the timeout passed first.
  bool WaitIdle(std::chrono::milliseconds timeout);
  // Ends the thread after the running task; queued tasks are dropped.
  void Stop();

 private:
  using Clock = std::chrono::steady_clock;
  using Key = std::pair<Clock::time_point, std::uint64_t>;  // due time, then posting order
  void Run();

  std::mutex mutex;
  std::condition_variable changed;
  struct Entry {
    Task task;
    Owner owner = 0;
  };
  std::map<Key, Entry> tasks;
  std::uint64_t posted = 0;
  bool running = false;   // a task is executing
  bool stopping = false;
  std::thread thread;     // declared last: starts once the members above exist
};

}  // namespace velto_local
