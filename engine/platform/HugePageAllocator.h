#pragma once
#include <cstddef>

namespace engine {

// SDL's allocator for the window's pixel memory. Blocks of 2 MB and more (uploads, prepared copies, scratch and
// saved images: up to 9 MB each at a tall window) are mapped on their own and advised to the kernel as huge
// pages where they span whole ones: one fault and one free per 2 MB instead of per 4 KB, which is most of what
// making a copy, dropping the caches and exiting cost. Smaller blocks come from malloc. Every block carries a
// small header saying which, so a free or a resize never needs a lookup.
class HugePageAllocator {
 public:
  static constexpr std::size_t HugePage = 2u << 20;

  // Makes SDL allocate through this. Must come before any other SDL call: SDL frees with whatever is installed.
  static void InstallForSdl();

  static void* Allocate(std::size_t size);
  static void* ZeroAllocate(std::size_t count, std::size_t size);
  static void* Reallocate(void* block, std::size_t size);
  static void Free(void* block);
  // Whether the block was mapped on its own (for tests).
  static bool IsMapped(const void* block);
};

}  // namespace engine
