#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// Copies a database's journal into its file (and syncs both) on a connection and thread of its own, started on
// the first request, so neither the copy nor its syncs hold up the connection that writes. A request while a
// checkpoint runs makes it run once more afterwards. Destroy it before the writer's own connection, so that
// connection is the last one and checkpoints at close.
class BackgroundCheckpointer {
 public:
  explicit BackgroundCheckpointer(std::string file) : file(std::move(file)) {}
  ~BackgroundCheckpointer();
  BackgroundCheckpointer(const BackgroundCheckpointer&) = delete;
  BackgroundCheckpointer& operator=(const BackgroundCheckpointer&) = delete;

  void Request();
  // Returns once no checkpoint is running or asked for.
  void WaitIdle();

 private:
  void Run();

  const std::string file;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  bool requested = false;
  bool running = false;
  bool stopping = false;
  bool stopped = false;
  std::thread thread;
};

}  // namespace engine
