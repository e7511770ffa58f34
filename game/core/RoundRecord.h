#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// One round as a replay: its seed and the player's inputs, each stamped with the move it belongs to, and the
// round's outcome. A round is a pure function of the two, so replaying the inputs on the seed must end on the
// same outcome. The JSON form is documented in docs/replays.md; FromJson takes only that form.
class RoundRecord {
 public:
  using Json = nlohmann::ordered_json;
  using Columns = std::vector<std::vector<int>>;

  static constexpr std::string_view Format = "numble-replay";
  static constexpr int Version = 1;
  static constexpr std::size_t MaxInputs = 100000;  // far beyond any round; a longer list is refused

  enum class Kind { Drop, Hammer, Rainbow, Fill, Revive, Decline };

  // What the round showed as it took an input; a replay compares it before it gives the same input.
  struct Check {
    int score = 0;
    std::uint32_t table = 0;  // Checksum of the board, the hand and the board diamonds
    friend bool operator==(const Check&, const Check&) = default;
  };

  struct Input {
    int move = 0;  // 1 for the round's first move, one more for each input
    Kind kind = Kind::Drop;
    int column = -1;  // the cell of a drop or a tool; -1 for the others
    int line = -1;
    Check before;
    friend bool operator==(const Input&, const Input&) = default;
  };

  struct Outcome {
    int moves = 0;
    Columns board;
    int score = 0;
    int highest = 0;   // the round's largest number
    int diamonds = 0;  // board diamonds collected
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  std::uint64_t seed = 0;
  std::string ended;  // when the round ended, "YYYY-MM-DDTHH:MM:SSZ"; "" while it runs
  std::vector<Input> inputs;
  std::optional<Outcome> outcome;  // set once the round has ended

  // Moves made so far: the number of the last input.
  int Moves() const;
  // Whether a kind is given on a cell.
  static bool OnCell(Kind kind);
  static std::string_view KindName(Kind kind);

  // FNV-1a (32 bits) over the text "c0l0,c0l1,...;h0,h1,...;d c l,..." of the board by columns from line 0
  // up, the hand from the front card and the diamonds' cells: what Check::table holds.
  static std::uint32_t Checksum(const Columns& board, const std::vector<int>& hand,
                                const std::vector<std::pair<int, int>>& diamonds);

  Json ToJson() const;
  // The record in `json`; nullopt with `reason` set for anything else. A record in progress (no outcome) is
  // taken only with `inProgress`.
  static std::optional<RoundRecord> FromJson(const Json& json, std::string& reason, bool inProgress = false);
  // FromJson of a file's text, refusing text over MaxFileBytes or that is no JSON.
  static constexpr std::size_t MaxFileBytes = 8 * 1024 * 1024;
  static std::optional<RoundRecord> Parse(std::string_view text, std::string& reason);

  friend bool operator==(const RoundRecord&, const RoundRecord&) = default;
};
