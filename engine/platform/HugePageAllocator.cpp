#include "engine/platform/HugePageAllocator.h"

#include <sys/mman.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Sits right before every block; 16 bytes keep the block as aligned as malloc's.
struct alignas(16) Header {
  std::size_t size;    // what the caller asked for
  std::size_t mapped;  // bytes of the mapping it starts, 0 when from malloc
};

constexpr std::size_t PageSize = 4096;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }
const Header* HeaderOf(const void* block) { return static_cast<const Header*>(block) - 1; }

// A mapping starting on a huge page's boundary, so every whole 2 MB of it can be one page; the tail past the last
// whole huge page stays in small pages, so a block never holds more than it asked for.
void* Map(std::size_t total) {
  const std::size_t length = RoundUp(total, PageSize);
  const std::size_t reserve = length + HugePageAllocator::HugePage;
  void* raw = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, HugePageAllocator::HugePage);
  if (aligned > start) munmap(raw, aligned - start);
  const std::size_t after = reserve - (aligned - start) - length;
  if (after > 0) munmap(reinterpret_cast<void*>(aligned + length), after);
  auto* base = reinterpret_cast<void*>(aligned);
  // Advice only: where the kernel has no huge page to give, the block works in small pages.
  madvise(base, total / HugePageAllocator::HugePage * HugePageAllocator::HugePage, MADV_HUGEPAGE);
  return base;
}

void* Made(void* base, std::size_t size, std::size_t mapped) {
  if (!base) return nullptr;
  auto* header = static_cast<Header*>(base);
  header->size = size;
  header->mapped = mapped;
  return header + 1;
}

bool TooLarge(std::size_t size) { return size > std::numeric_limits<std::size_t>::max() - 2 * HugePageAllocator::HugePage; }

void* SdlMalloc(std::size_t size) { return HugePageAllocator::Allocate(size); }
void* SdlCalloc(std::size_t count, std::size_t size) { return HugePageAllocator::ZeroAllocate(count, size); }
void* SdlRealloc(void* block, std::size_t size) { return HugePageAllocator::Reallocate(block, size); }
void SdlFree(void* block) { HugePageAllocator::Free(block); }

}  // namespace

void HugePageAllocator::InstallForSdl() { SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree); }

void* HugePageAllocator::Allocate(std::size_t size) {
  if (TooLarge(size)) return nullptr;
  const std::size_t total = size + sizeof(Header);
  if (total >= HugePage) return Made(Map(total), size, RoundUp(total, PageSize));
  return Made(std::malloc(total), size, 0);
}

void* HugePageAllocator::ZeroAllocate(std::size_t count, std::size_t size) {
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
  const std::size_t bytes = count * size;
  if (TooLarge(bytes)) return nullptr;
  const std::size_t total = bytes + sizeof(Header);
  // A fresh mapping is zeroed already.
  if (total >= HugePage) return Made(Map(total), bytes, RoundUp(total, PageSize));
  return Made(std::calloc(1, total), bytes, 0);
}

void* HugePageAllocator::Reallocate(void* block, std::size_t size) {
  if (!block) return Allocate(size);
  Header* header = HeaderOf(block);
  if (TooLarge(size)) return nullptr;
  const std::size_t total = size + sizeof(Header);
  if (header->mapped == 0 && total < HugePage) {
    // The header is copied with the rest.
    auto* moved = static_cast<Header*>(std::realloc(header, total));
    if (!moved) return nullptr;
    moved->size = size;
    return moved + 1;
  }
  void* grown = Allocate(size);
  if (!grown) return nullptr;
  std::memcpy(grown, block, header->size < size ? header->size : size);
  Free(block);
  return grown;
}

void HugePageAllocator::Free(void* block) {
  if (!block) return;
  Header* header = HeaderOf(block);
  if (header->mapped == 0) {
    std::free(header);
    return;
  }
  munmap(header, header->mapped);
}

bool HugePageAllocator::IsMapped(const void* block) { return block && HeaderOf(block)->mapped != 0; }

}  // namespace engine
