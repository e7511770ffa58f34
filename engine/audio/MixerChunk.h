#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace engine {

// A clip's sound decoded for the mixer on a thread of its own: converting a piece of music to the device's
// format takes tens of milliseconds, which no frame should wait for. Once Ready, Get is the decoded sound, or
// null (logged) when it could not be decoded. Freed with this; the destructor waits for the decode.
class MixerChunk {
 public:
  MixerChunk(std::string name, std::vector<std::uint8_t> bytes);
  ~MixerChunk();
  MixerChunk(const MixerChunk&) = delete;
  MixerChunk& operator=(const MixerChunk&) = delete;

  bool Ready() const { return ready.load(std::memory_order_acquire); }
  Mix_Chunk* Get() const { return Ready() ? chunk : nullptr; }
  // Blocks until the decode has ended.
  void Wait();

 private:
  void Decode();

  std::string name;
  std::vector<std::uint8_t> bytes;
  Mix_Chunk* chunk = nullptr;  // written by the decode only, before `ready`
  std::atomic<bool> ready{false};
  std::thread thread;
};

}  // namespace engine
