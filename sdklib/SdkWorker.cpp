#include "sdklib/SdkWorker.h"

#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace velto_local {

SdkWorker::SdkWorker() : thread([this] { Run(); }) {}

SdkWorker::~SdkWorker() { Stop(); }

SdkWorker& SdkWorker::Library() {
  static SdkWorker worker;
  return worker;
}

SdkWorker::Owner SdkWorker::NewOwner() {
  static std::atomic<Owner> last{0};
  return ++last;
}

void SdkWorker::Post(Task task, int delayMs, Owner owner) {
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
    tasks.emplace(Key{Clock::now() + std::chrono::milliseconds(delayMs), ++posted}, Entry{std::move(task), owner});
  }
  changed.notify_all();
}

void SdkWorker::Drop(Owner owner) {
  std::vector<Task> dropped;  // destroyed outside the lock: their captures may own the caller's object
  {
    std::lock_guard lock(mutex);
    for (auto entry = tasks.begin(); entry != tasks.end();) {
      if (entry->second.owner == owner) {
        dropped.push_back(std::move(entry->second.task));
        entry = tasks.erase(entry);
      } else {
        ++entry;
      }
    }
  }
  changed.notify_all();
}

bool SdkWorker::IsWorkerThread() const { return std::this_thread::get_id() == thread.get_id(); }

bool SdkWorker::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, timeout, [this] { return tasks.empty() && !running; });
}

void SdkWorker::Stop() {
  std::map<Key, Entry> dropped;  // destroyed outside the lock: a task's captures may post again
  {
    std::lock_guard lock(mutex);
    stopping = true;
    dropped.swap(tasks);
  }
  changed.notify_all();
  if (thread.joinable() && !IsWorkerThread()) thread.join();
}

void SdkWorker::Run() {
  std::unique_lock lock(mutex);
  while (!stopping) {
    if (tasks.empty()) {
      changed.wait(lock);
      continue;
    }
    const auto due = tasks.begin()->first.first;
    if (Clock::now() < due) {
      changed.wait_until(lock, due);
      continue;
    }
    Task task = std::move(tasks.begin()->second.task);
    tasks.erase(tasks.begin());
    running = true;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("[VeltoSDK local] task failed: ") + error.what());
    } catch (...) {
      engine::Log::Error("[VeltoSDK local] task failed: unknown error");
    }
    task = nullptr;  // captures die on the worker, outside the lock
    lock.lock();
    running = false;
    changed.notify_all();
  }
}

}  // namespace velto_local
