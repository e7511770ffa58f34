/*
 * Moves work onto the main thread through one locked queue. InitializeOnMainThread has to come
 * first: it claims the thread and provides the driver, whose updates call Drain. Enqueue pushes
 * and returns, whereas TryEnqueueBlocking pushes a wrapper around a shared request and waits on
 * its event; the wrapper runs the action, stores any error and sets the event. The thread id and
 * driver count are atomics, so other threads can test readiness without touching the driver
 * handle.
 */
#include "online/binding/MainThreadDispatcher.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "online/binding/DispatcherDriver.h"
#include "online/binding/InvalidOperationException.h"
#include "online/binding/ManualResetEvent.h"

namespace VeltoSDK {

namespace {

using Action = MainThreadDispatcher::Action;

std::mutex queueLock;  // guards `queue` only, one push or pop at a time
std::deque<Action> queue;
std::atomic<std::thread::id> mainThreadId{};  // default id: not claimed yet
engine::Handle<DispatcherDriver> driver;      // main thread only
std::atomic<int> liveDrivers{0};              // drivers between OnCreate and OnDestroy; read by other threads

// Shared by a waiting caller and its queued wrapper; outlives whichever side finishes first.
struct BlockingRequest {
  std::atomic<int> canceled{0};  // 1 once the caller stopped waiting
  ManualResetEvent done;
  Action action;
  std::exception_ptr dispatchError;  // written on the main thread before `done` is set
};

void Push(Action action) {
  std::lock_guard lock(queueLock);
  queue.push_back(std::move(action));
}

bool PopFront(Action& action) {
  std::lock_guard lock(queueLock);
  if (queue.empty()) return false;
  action = std::move(queue.front());
  queue.pop_front();
  return true;
}

void RunWrapped(const std::shared_ptr<BlockingRequest>& request) {
  int notCanceled = 0;
  // Exchanging 0 for 0 changes nothing and only tests the flag: a request whose caller has stopped
  // waiting is skipped.
  if (!request->canceled.compare_exchange_strong(notCanceled, 0)) {
    request->done.Set();
    return;
  }
  try {
    request->action();
  } catch (...) {
    // Kept rather than thrown, so that the waiting thread raises it and Drain does not see it.
    request->dispatchError = std::current_exception();
  }
  request->done.Set();
}

}  // namespace

bool MainThreadDispatcher::InitializeOnMainThread() {
  const std::thread::id self = std::this_thread::get_id();
  std::thread::id unclaimed{};
  // A failed exchange writes the current owner into `unclaimed`. That tells a repeated call by the
  // owner, which goes on, from a call by another thread, which is refused.
  if (!mainThreadId.compare_exchange_strong(unclaimed, self) && unclaimed != self) return false;
  if (driver) return true;

  // Adopts a driver that is already there, for instance after ResetForTesting cleared the handle,
  // rather than adding a second one.
  const auto existing = engine::GameObject::FindObjectsOfType<DispatcherDriver>(true);
  if (!existing.empty()) {
    driver = existing.front();
    return true;
  }
  engine::GameObject* host = engine::GameObject::Create(DispatcherDriver::ObjectName);
  host->DontDestroyOnLoad();
  driver = host->AddComponent<DispatcherDriver>();
  return true;
}

void MainThreadDispatcher::EnsureExists() {
  if (!InitializeOnMainThread()) engine::Log::Error("[VeltoSDK] dispatcher initialization requires Engine main thread.");
}

void MainThreadDispatcher::Enqueue(Action action) {
  if (!action) return;
  if (IsReady()) {
    Push(std::move(action));
    return;
  }
  std::cerr << "[VeltoSDK] dispatcher is not initialized; initialize VeltoSdkClient on Engine main thread before "
               "callbacks.\n";
}

void MainThreadDispatcher::EnqueueBlocking(Action action) {
  TryEnqueueBlocking(std::move(action), MainThreadDispatchTimeoutMs);
}

bool MainThreadDispatcher::TryEnqueueBlocking(Action action, int timeoutMilliseconds) {
  if (!action) return true;
  // Queueing here would make the main thread wait for a drain that only it performs. On this path
  // an error of the action leaves unwrapped.
  if (IsMainThread()) {
    action();
    return true;
  }
  if (!IsReady()) throw InvalidOperationException("VeltoSDK dispatcher is not initialized on Engine main thread.");

  auto request = std::make_shared<BlockingRequest>();
  request->action = std::move(action);
  Push([request] { RunWrapped(request); });

  if (!request->done.WaitFor(std::chrono::milliseconds(timeoutMilliseconds))) {
    // The wrapper stays in the queue and shares ownership of the request, so this thread can
    // leave; the flag tells the wrapper to skip the action.
    request->canceled.exchange(1);
    engine::Log::Warning("[VeltoSDK] main-thread dispatch timed out after " + std::to_string(timeoutMilliseconds) +
                         "ms (the engine main loop is probably paused); the queued work is discarded on resume");
    return false;
  }
  // Taken out of the record so that the error's last owner is this thread, not the main thread that frees the
  // record after the drain.
  if (const std::exception_ptr error = std::exchange(request->dispatchError, nullptr)) {
    try {
      std::rethrow_exception(error);
    } catch (...) {
      // Called inside the handler because throw_with_nested attaches the exception being handled;
      // InnerMessage can then read its text.
      std::throw_with_nested(InvalidOperationException("Engine main-thread dispatch failed."));
    }
  }
  return true;
}

bool MainThreadDispatcher::IsMainThread() {
  const std::thread::id claimed = mainThreadId.load();
  return claimed != std::thread::id{} && claimed == std::this_thread::get_id();
}

void MainThreadDispatcher::Drain() {
  Action action;
  while (PopFront(action)) {
    try {
      action();
    } catch (...) {
      engine::Log::Error("[VeltoSDK] dispatch error: " + InvalidOperationException::Describe(std::current_exception()));
    }
    action = nullptr;  // release captures before taking the next one
  }
}

void MainThreadDispatcher::ResetForTesting() {
  std::deque<Action> dropped;
  {
    std::lock_guard lock(queueLock);
    // Swapped out so that the actions are destroyed after the lock is released. A captured object
    // whose destructor enqueues work would otherwise lock the same mutex twice.
    dropped.swap(queue);
  }
  mainThreadId.store(std::thread::id{});
  driver = {};
}

void MainThreadDispatcher::DriverCreated() { ++liveDrivers; }

void MainThreadDispatcher::DriverDestroyed() { --liveDrivers; }

// Both halves matter: a claimed thread without a live driver has nothing to drain the queue, so
// Enqueue drops the action and a blocking call throws.
bool MainThreadDispatcher::IsReady() { return liveDrivers.load() > 0 && mainThreadId.load() != std::thread::id{}; }

}  // namespace VeltoSDK
