#include "engine/render/TextureDecoder.h"

#include <SDL2/SDL_image.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/render/Texture.h"

namespace engine {
namespace {

class Worker {
 public:
  Worker() {
    // The image library sets up its PNG support on first use, which is not safe to race: do it here, on
    // the thread that queues, before the worker can decode.
    IMG_Init(IMG_INIT_PNG);
    thread = std::thread([this] { Run(); });
  }
  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    thread.join();
  }

  void Queue(const std::shared_ptr<Texture>& texture) {
    if (texture->IsDecoded() || texture->IsReleased()) return;
    {
      std::lock_guard lock(mutex);
      queue.push_back(texture);
    }
    changed.notify_all();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return queue.empty() && !busy; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [this] { return stopping || !queue.empty(); });
      if (stopping) return;
      const std::shared_ptr<Texture> texture = queue.front().lock();
      queue.pop_front();
      busy = true;
      lock.unlock();
      if (texture) texture->DecodeAhead();
      lock.lock();
      busy = false;
      changed.notify_all();
    }
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::weak_ptr<Texture>> queue;
  bool busy = false;
  bool stopping = false;
  std::thread thread;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

}  // namespace

void TextureDecoder::Queue(const std::shared_ptr<Texture>& texture) {
  if (texture) TheWorker().Queue(texture);
}

void TextureDecoder::WaitIdle() { TheWorker().WaitIdle(); }

}  // namespace engine
