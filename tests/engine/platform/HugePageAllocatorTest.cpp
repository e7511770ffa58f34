#include "engine/platform/HugePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {
namespace {

constexpr std::size_t Huge = HugePageAllocator::HugePage;

// Every byte of the block gets a value of its own position, so a byte lost or moved shows.
std::uint8_t At(std::size_t i, std::uint8_t seed) { return static_cast<std::uint8_t>(seed + i * 7 + (i >> 12)); }
void Write(void* block, std::size_t size, std::uint8_t seed) {
  auto* p = static_cast<std::uint8_t*>(block);
  for (std::size_t i = 0; i < size; ++i) p[i] = At(i, seed);
}
void ExpectWritten(const void* block, std::size_t size, std::uint8_t seed) {
  const auto* p = static_cast<const std::uint8_t*>(block);
  for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], At(i, seed)) << i;
}

TEST(HugePageAllocatorTest, LargeBlocksAreMappedSmallOnesComeFromMallocAndBothHoldWhatIsWritten) {
  struct Case {
    std::size_t size;
    bool mapped;
  };
  // The header counts: a block is mapped once it and its header reach a huge page.
  const Case cases[] = {{0, false}, {1, false}, {4096, false}, {Huge - 17, false}, {Huge - 16, true},
                        {Huge, true}, {3 * Huge + 5, true}, {9u << 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    void* block = HugePageAllocator::Allocate(c.size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HugePageAllocator::IsMapped(block), c.mapped);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    Write(block, c.size, 7);
    ExpectWritten(block, c.size, 7);
    HugePageAllocator::Free(block);
  }
  HugePageAllocator::Free(nullptr);
}

TEST(HugePageAllocatorTest, ZeroedBlocksAreZeroAndOverflowingCountsFail) {
  for (const std::size_t size : {std::size_t{64}, 3 * Huge}) {
    SCOPED_TRACE(size);
    auto* block = static_cast<std::uint8_t*>(HugePageAllocator::ZeroAllocate(size / 8, 8));
    ASSERT_NE(block, nullptr);
    for (std::size_t i = 0; i < size; i += 511) ASSERT_EQ(block[i], 0) << i;
    HugePageAllocator::Free(block);
  }
  constexpr std::size_t Max = std::numeric_limits<std::size_t>::max();
  EXPECT_EQ(HugePageAllocator::ZeroAllocate(Max / 2, 3), nullptr);
  EXPECT_EQ(HugePageAllocator::Allocate(Max - 8), nullptr);
}

// A resize keeps the bytes both had, whichever kind of block it leaves and lands in.
TEST(HugePageAllocatorTest, ResizingAcrossTheThresholdKeepsTheContents) {
  const std::size_t steps[] = {100, 5000, 3 * Huge, 2 * Huge, 300, 0};
  void* block = HugePageAllocator::Reallocate(nullptr, 40);
  ASSERT_NE(block, nullptr);
  Write(block, 40, 3);
  std::size_t held = 40;
  for (const std::size_t size : steps) {
    SCOPED_TRACE(size);
    void* resized = HugePageAllocator::Reallocate(block, size);
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(HugePageAllocator::IsMapped(resized), size + 16 >= Huge);
    ExpectWritten(resized, held < size ? held : size, 3);
    Write(resized, size, 3);
    block = resized;
    held = size;
  }
  HugePageAllocator::Free(block);
}

}  // namespace
}  // namespace engine
