#pragma once
#include <functional>

namespace VeltoSDK {

class DispatcherDriver;

// Carries work from any thread onto the engine's main thread: a locked FIFO of actions drained every frame by
// the DispatcherDriver on the persistent object "VeltoSdkDispatcher", plus a blocking variant with a timeout for
// threads that need the work done before they go on. One per process; there is no shutdown.
class MainThreadDispatcher {
 public:
  using Action = std::function<void()>;

  static constexpr int MainThreadDispatchTimeoutMs = 10000;  // milliseconds, the wait of EnqueueBlocking

  // Claims the calling thread as the main thread (the first caller wins for the life of the process) and makes
  // sure the driver exists. False, changing nothing, on any other thread.
  static bool InitializeOnMainThread();
  // InitializeOnMainThread, logging an error when it fails.
  static void EnsureExists();
  // Fire and forget, from any thread. Before initialisation the action is dropped with a line on stderr.
  static void Enqueue(Action action);
  static void EnqueueBlocking(Action action);
  // Queues the action and waits for the main thread to run it. On the main thread it runs inline. True when it
  // ran (or was null); false when the wait timed out, in which case the action will not run when the drain
  // reaches it. An error of the action is raised here as InvalidOperationException "Engine main-thread dispatch
  // failed." with the error nested; before initialisation this throws InvalidOperationException.
  static bool TryEnqueueBlocking(Action action, int timeoutMilliseconds);

  static bool IsMainThread();
  // Runs queued actions until the queue is empty, including those queued meanwhile. The driver calls it every
  // frame; the lock is held only to take one action out, never while an action runs.
  static void Drain();

  // Forgets the main thread, the driver and all queued work, so a test can claim the main thread afresh.
  static void ResetForTesting();

 private:
  friend class DispatcherDriver;
  static void DriverCreated();
  static void DriverDestroyed();
  static bool IsReady();
};

}  // namespace VeltoSDK
