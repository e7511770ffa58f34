/*
 * Produces the repeatable random numbers of a round and turns the generator to text and back. The
 * constructor spreads one seed over the four state words, Range draws words through Next and cuts
 * them to the span asked for, and State and Parse carry seed, position and words through the save.
 * Any change to the arithmetic or to the number of words a draw takes changes the boards that
 * existing seeds give.
 */
#include "game/core/RoundRandom.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/core/Random.h"

namespace {

constexpr std::string_view StateVersion = "v1";

// Advances x itself, so successive calls with the same variable give the different words the
// constructor needs.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Space-separated fields; nullopt for an empty field (two spaces, a leading or trailing one).
std::optional<std::vector<std::string_view>> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(' ', start);
    const std::string_view field = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    if (field.empty()) return std::nullopt;
    fields.push_back(field);
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// Sixteen digits are the most that fit 64 bits. The end test refuses a field that is only partly a
// number, such as "12g4", where from_chars would stop after 12.
std::optional<std::uint64_t> ParseHex(std::string_view field) {
  if (field.empty() || field.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
  if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace

RoundRandom::RoundRandom(std::uint64_t seed) : seed(seed) {
  std::uint64_t mix = seed;
  for (std::uint64_t& word : state) word = SplitMix(mix);
}

std::uint64_t RoundRandom::NewSeed() {
  std::uint64_t seed = 0;
  // Each pass shifts the earlier draws up by 16 bits, so the first one ends in the top quarter of
  // the seed.
  for (int i = 0; i < 4; ++i) seed = (seed << 16) | static_cast<std::uint64_t>(engine::Random::Range(0, 1 << 16));
  return seed;
}

std::uint64_t RoundRandom::Next() {
  ++draws;
  // The result and t both need state[1] as it was before the mixing below.
  const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
  const std::uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 45);
  return result;
}

int RoundRandom::Range(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting, as a span from a negative min to a large max can exceed an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps the draw unbiased for spans that do not divide 2^64.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
  // For a span of 10 the limit ends in 610 and the six highest words, ending in 610 to 615, are
  // drawn again. Each word thrown away counts in draws as well.
  std::uint64_t value = Next();
  while (value >= limit) value = Next();
  return static_cast<int>(min + static_cast<std::int64_t>(value % span));
}

std::string RoundRandom::State() const {
  std::string text(StateVersion);
  for (const std::uint64_t word : {seed, draws, state[0], state[1], state[2], state[3]}) text += " " + Hex(word);
  return text;
}

std::optional<RoundRandom> RoundRandom::Parse(std::string_view text) {
  const auto fields = Fields(text);
  if (!fields || fields->size() != 7 || (*fields)[0] != StateVersion) return std::nullopt;
  std::uint64_t words[6];
  for (std::size_t i = 0; i < 6; ++i) {
    const auto word = ParseHex((*fields)[i + 1]);
    if (!word) return std::nullopt;
    words[i] = *word;
  }
  if ((words[2] | words[3] | words[4] | words[5]) == 0) return std::nullopt;
  RoundRandom stream;
  stream.seed = words[0];
  stream.draws = words[1];
  for (std::size_t i = 0; i < 4; ++i) stream.state[i] = words[i + 2];
  return stream;
}
