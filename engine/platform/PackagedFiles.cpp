/*
 * Reads files below a root folder in the background. ReadAsync checks the path, queues a job and
 * returns its PackagedRead at once; a single worker thread takes the jobs in order and completes
 * or fails each read unless it was aborted. A mutex guards the queue, the root and the stop flag,
 * and is not held during file access.
 */
#include "engine/platform/PackagedFiles.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/platform/Files.h"

namespace engine {

namespace {

struct Job {
  std::filesystem::path file;
  std::string relativePath;  // as asked, for error texts
  // Shared with the caller, so the result has a place to go even if the caller drops its pointer.
  std::shared_ptr<PackagedRead> read;
};

// One worker thread reading queued jobs in order; started on first use, joined by Shutdown or at exit.
class Worker {
 public:
  ~Worker() { Stop(); }

  void SetRoot(const std::filesystem::path& dir) {
    std::lock_guard lock(mutex);
    root = dir;
  }
  std::filesystem::path Root() {
    std::lock_guard lock(mutex);
    return root;
  }
  void Enqueue(const std::filesystem::path& relative, std::string asked, std::shared_ptr<PackagedRead> read) {
    std::lock_guard lock(mutex);
    // The full path is fixed here, so a later SetRoot does not redirect jobs already queued.
    jobs.push_back({root / relative, std::move(asked), std::move(read)});
    // True before the first job and again after Stop has joined the thread, so a read after
    // Shutdown starts a new worker; stopping is reset first, or that worker would end once its
    // queue is empty.
    if (!thread.joinable()) {
      stopping = false;
      thread = std::thread([this] { Run(); });
    }
    jobsChanged.notify_one();
  }
  void Stop() {
    {
      std::lock_guard lock(mutex);
      // Set under the lock so the worker cannot miss it between testing its condition and going to
      // sleep.
      stopping = true;
    }
    jobsChanged.notify_one();
    if (thread.joinable()) thread.join();
  }

 private:
  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        jobsChanged.wait(lock, [this] { return stopping || !jobs.empty(); });
        // Stopping alone does not end the loop: with three jobs queued, Stop waits until all three
        // are done.
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      Execute(job);
    }
  }
  static void Execute(const Job& job) {
    if (job.read->IsAborted()) return;
    std::error_code error;
    // With an error code the check does not throw on this thread; a path that cannot be examined
    // is reported as not found.
    if (!std::filesystem::exists(job.file, error)) {
      job.read->Fail("not found: " + job.relativePath);
      return;
    }
    if (std::filesystem::is_directory(job.file, error)) {
      job.read->Fail("not a file: " + job.relativePath);
      return;
    }
    std::string reason;
    if (auto bytes = Files::Read(job.file, &reason))
      job.read->Complete(std::move(*bytes));
    else
      job.read->Fail("cannot read " + job.relativePath + ": " + reason);
  }

  std::mutex mutex;
  std::condition_variable jobsChanged;
  std::deque<Job> jobs;
  std::filesystem::path root;
  bool stopping = false;
  std::thread thread;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

// Relative, non-empty, without ".." parts: the read stays inside the packaged folder.
bool StaysInside(const std::filesystem::path& path) {
  if (path.empty() || path.has_root_path()) return false;
  // Compares whole parts, so "a/../b" is refused while "a..b" is an ordinary name.
  for (const auto& part : path) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void PackagedFiles::SetRoot(const std::filesystem::path& streamingAssetsDir) {
  TheWorker().SetRoot(streamingAssetsDir);
}

std::filesystem::path PackagedFiles::Root() { return TheWorker().Root(); }

std::shared_ptr<PackagedRead> PackagedFiles::ReadAsync(std::string_view relativePath) {
  auto read = std::make_shared<PackagedRead>();
  const std::filesystem::path relative(relativePath);
  // System calls end a path at a NUL, so the file opened would differ from the path checked. A
  // refused read comes back already failed, without starting the worker.
  if (!StaysInside(relative) || relativePath.find('\0') != std::string_view::npos) {
    read->Fail("path not allowed: " + std::string(relativePath));
    return read;
  }
  TheWorker().Enqueue(relative, std::string(relativePath), read);
  return read;
}

void PackagedFiles::Shutdown() { TheWorker().Stop(); }

}  // namespace engine
