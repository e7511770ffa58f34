#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace engine {

// Handle to one asynchronous read of a packaged file. Written by the worker, polled by the main thread (a
// routine checks IsDone each frame); all members are safe to call from any thread.
class PackagedRead {
 public:
  bool IsDone() const;
  // Done and read in full.
  bool Succeeded() const;
  // Why it failed ("aborted", "not found: config/x.json", ...); empty while running or on success.
  std::string Error() const;
  // The file's bytes once succeeded, empty otherwise.
  std::string Text() const;
  // Makes the read done with the error "aborted" at once; whatever the worker reads later is dropped.
  void Abort();
  // Blocks until done or the timeout passed; true when done.
  bool Wait(std::chrono::milliseconds timeout) const;

  // Worker side: each finishes the read unless it is done already.
  void Complete(std::string text);
  void Fail(std::string error);
  bool IsAborted() const;

 private:
  void Finish(bool ok, std::string text, std::string error);

  mutable std::mutex mutex;
  mutable std::condition_variable doneChanged;
  bool done = false;
  bool succeeded = false;
  bool aborted = false;
  std::string text;
  std::string error;
};

}  // namespace engine
