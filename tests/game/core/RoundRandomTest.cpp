/*
 * Pins down the random stream that rounds draw from: equal seeds give equal draws, the text from
 * State restores a stream in mid-sequence through Parse, and malformed text is refused. The draw
 * counter is checked along with the values, because a restored stream has to agree in both. Exact
 * numbers are written out for seeds 0 and 1, so a change to the generator fails here.
 */
#include "game/core/RoundRandom.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Takes the stream by reference, so the caller's stream moves on by `count` draws.
std::vector<int> Draws(RoundRandom& stream, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(stream.Range(0, 1000));
  return values;
}

TEST(RoundRandomTest, ASeedAlwaysGivesTheSameDrawsAndOtherSeedsOthers) {
  RoundRandom a(42), b(42), c(43);
  const std::vector<int> first = Draws(a, 50);
  EXPECT_EQ(first, Draws(b, 50));
  EXPECT_NE(first, Draws(c, 50));
  // The sequence is the generator's own, the same on every platform: a stored replay depends on it.
  RoundRandom pinned(1);
  EXPECT_EQ(Draws(pinned, 5), (std::vector<int>{557, 522, 900, 383, 371}));
  RoundRandom zero(0);
  // Seed 0 still leads to four non-zero state words.
  EXPECT_EQ(zero.State(), "v1 0000000000000000 0000000000000000 e220a8397b1dcdaf 6e789e6aa1b965f4 "
                          "06c45d188009454f f88bb8a8724c81ec");
}

TEST(RoundRandomTest, AStoredStreamGoesOnExactlyWhereItStood) {
  RoundRandom stream(7);
  Draws(stream, 13);
  const std::optional<RoundRandom> restored = RoundRandom::Parse(stream.State());
  ASSERT_TRUE(restored);
  EXPECT_EQ(*restored, stream);
  EXPECT_EQ(restored->Seed(), 7u);
  EXPECT_EQ(restored->Draws(), 13u);
  // `restored` is const and drawing changes a stream, hence the copy.
  RoundRandom copy = *restored;
  EXPECT_EQ(Draws(copy, 20), Draws(stream, 20));
}

TEST(RoundRandomTest, RangesStayInsideTheirEndsAndAnEmptyOneDrawsNothing) {
  RoundRandom stream(3);
  int low = 100, high = -100;
  for (int i = 0; i < 5000; ++i) {
    // The upper end is excluded: -2 to 3 yields -2 to 2, and 5000 draws are plenty to meet both
    // ends.
    const int n = stream.Range(-2, 3);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_EQ(low, -2);
  EXPECT_EQ(high, 2);
  const std::uint64_t before = stream.Draws();
  // An upper end equal to or below the lower one returns the lower end and leaves the draw counter
  // as it was.
  EXPECT_EQ(stream.Range(5, 5), 5);
  EXPECT_EQ(stream.Range(5, 1), 5);
  EXPECT_EQ(stream.Draws(), before);
}

TEST(RoundRandomTest, TextThatIsNoStoredStreamIsRefused) {
  // Dropping the last 17 characters removes one 16-digit word and the space before it.
  const std::string good = RoundRandom(9).State();
  for (const std::string& bad : std::vector<std::string>{
           "", "v1", "v2" + good.substr(2), good + " 01", good.substr(0, good.size() - 17), " " + good, good + " ",
           "v1  0 0 1 1 1 1", "v1 0 0 1 1 1 x", "v1 0 0 1 1 1 -1", "v1 0 0 1 1 1 0x1", "v1 0 0 1 1 1 11111111111111111",
           "v1 5 0 0 0 0 0"}) {
    EXPECT_FALSE(RoundRandom::Parse(bad)) << '"' << bad << '"';
  }
  // Differs from the last refused text in one digit: a single non-zero state word is enough, and
  // words may be shorter than 16 digits.
  EXPECT_TRUE(RoundRandom::Parse("v1 5 0 0 0 0 1"));
}

}  // namespace
