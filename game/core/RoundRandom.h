#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The random stream of one round. Every draw the round's rules make — the deal, the refills, the card draws,
// the diamond countdown and the cell the diamond lands on — comes from it, and nothing else draws from it, so
// a round is a pure function of its seed and the player's inputs: the same seed and the same moves give the
// same boards, whatever the frame rate, pauses, animations or other random effects on screen.
//
// Use, with or without frames (the balance lab runs rounds on threads of their own, one stream each):
//
//   RoundRandom stream(seed);                                  // a round dealt from `seed`
//   auto board = NewvMergesBoardsRules::Deal(stream);          // its board
//   int card = NewvMergesBoardsRules::DrawCardNumber(stream);  // its draws, in the order the game makes them
//
// The game's stream lives with the round (NewGamesManagers::roundRandom): a new one is seeded when the round
// is dealt, its State() is stored in the save document with the round at every rest, and a resumed round
// goes on from the stored state. An object is not thread-safe; a stream belongs to one round on one thread.
//
// The generator is xoshiro256** seeded through splitmix64: small state (four 64-bit words), a long period and
// the same sequence on every platform and compiler, which a standard-library distribution does not promise.
class RoundRandom {
 public:
  // A stream that starts from `seed`; the same seed always gives the same draws.
  explicit RoundRandom(std::uint64_t seed = 0);

  // A seed for a new round, drawn from the engine's generator, so --seed makes the rounds repeatable too.
  static std::uint64_t NewSeed();

  // The seed the stream started from.
  std::uint64_t Seed() const { return seed; }
  // Draws made since the seed (the stream's position); stored with the state.
  std::uint64_t Draws() const { return draws; }

  // Uniform in [min, max); min when max <= min (and then nothing is drawn). Unbiased for every span.
  int Range(int min, int max);

  // The stream as text, "v1 <seed> <draws> <s0> <s1> <s2> <s3>" with the numbers in hexadecimal: what the save
  // document stores. Parse(State()) continues exactly where this stream stands.
  std::string State() const;
  // The stream stored by State(); nullopt for any other text (wrong version, a field missing, extra or not
  // hexadecimal, or the all-zero state, which the generator cannot leave).
  static std::optional<RoundRandom> Parse(std::string_view text);

  friend bool operator==(const RoundRandom&, const RoundRandom&) = default;

 private:
  std::uint64_t Next();

  std::uint64_t seed = 0;
  std::uint64_t draws = 0;  // 64-bit words taken from the generator
  std::uint64_t state[4] = {};
};
