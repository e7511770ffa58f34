/*
 * Carries one read's outcome from the thread that produces it to those that poll or wait.
 * Complete, Fail and Abort all end in Finish, which stores the result and sets done under one
 * lock, so a reader that sees done also finds the final text and error.
 */
#include "engine/platform/PackagedRead.h"

namespace engine {

bool PackagedRead::IsDone() const {
  std::lock_guard lock(mutex);
  return done;
}

bool PackagedRead::Succeeded() const {
  std::lock_guard lock(mutex);
  return succeeded;
}

std::string PackagedRead::Error() const {
  std::lock_guard lock(mutex);
  return error;
}

std::string PackagedRead::Text() const {
  std::lock_guard lock(mutex);
  return text;
}

void PackagedRead::Abort() {
  {
    std::lock_guard lock(mutex);
    // Stays set even when the read had already finished, so IsAborted and Succeeded can both be
    // true.
    aborted = true;
  }
  Finish(false, {}, "aborted");
}

bool PackagedRead::IsAborted() const {
  std::lock_guard lock(mutex);
  return aborted;
}

bool PackagedRead::Wait(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex);
  return doneChanged.wait_for(lock, timeout, [this] { return done; });
}

void PackagedRead::Complete(std::string bytes) { Finish(true, std::move(bytes), {}); }

void PackagedRead::Fail(std::string reason) { Finish(false, {}, std::move(reason)); }

// The first outcome wins: a result arriving after an abort is dropped.
void PackagedRead::Finish(bool ok, std::string bytes, std::string reason) {
  {
    std::lock_guard lock(mutex);
    if (done) return;
    done = true;
    succeeded = ok;
    text = std::move(bytes);
    error = std::move(reason);
  }
  doneChanged.notify_all();
}

}  // namespace engine
