/*
 * Converts a round record to JSON and back and computes the checksum that replays compare. Reading
 * goes from Parse through FromJson to ReadInput and ReadOutcome, each of which returns nullopt at
 * the first thing wrong and puts the cause in reason, so a caller gets a whole record or none.
 * ToJson and the readers must change together: they share KindNames, the hexadecimal widths and
 * the member names, and a change to that form calls for a new Version.
 */
#include "game/core/RoundRecord.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "game/core/NewGamesStaticsDatas.h"

namespace {

using Json = RoundRecord::Json;
using Kind = RoundRecord::Kind;
using Statics = NewGamesStaticsDatas;

// Used for both writing and reading, so renaming an entry makes replays already on disk
// unreadable.
constexpr std::array<std::pair<Kind, std::string_view>, 6> KindNames{{{Kind::Drop, "drop"},
                                                                       {Kind::Hammer, "hammer"},
                                                                       {Kind::Rainbow, "rainbow"},
                                                                       {Kind::Fill, "fill"},
                                                                       {Kind::Revive, "revive"},
                                                                       {Kind::Decline, "decline"}}};

// The buffer holds 16 digits and the terminator, enough for any 64-bit value; digits pads with
// zeros to the width ParseHex insists on.
std::string Hex(std::uint64_t value, int digits) {
  char text[17];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

// Exactly `digits` lower-case hexadecimal digits.
std::optional<std::uint64_t> ParseHex(const Json& json, int digits) {
  if (!json.is_string()) return std::nullopt;
  const std::string& text = json.get_ref<const std::string&>();
  if (text.size() != static_cast<std::size_t>(digits)) return std::nullopt;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  // The digits were checked above and callers ask for at most 16, so the conversion can neither
  // stop early nor overflow.
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

// An integer member in [low, high]; nullopt when missing, not an integer or outside.
std::optional<int> IntMember(const Json& json, const char* key, int low, int high) {
  const auto member = json.find(key);
  if (member == json.end() || !member->is_number_integer()) return std::nullopt;
  // Read as 64 bits so that a number too large for int is refused, not cut. One beyond even that
  // range turns negative and falls below low, which is 0 or 1 for every caller.
  const auto value = member->get<std::int64_t>();
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<Kind> KindNamed(const Json& json) {
  if (!json.is_string()) return std::nullopt;
  for (const auto& [kind, name] : KindNames) {
    if (json.get_ref<const std::string&>() == name) return kind;
  }
  return std::nullopt;
}

// Upper bound for the numbers read from a replay; it fits an int.
constexpr int Largest = 1 << 30;

// The reason is the tail of a sentence that FromJson begins, as in "input 3 has no known "input"".
std::optional<RoundRecord::Input> ReadInput(const Json& json, int expectedMove, std::string& reason) {
  // Must come first: value() throws on anything that is not an object.
  if (!json.is_object()) {
    reason = "is not an object";
    return std::nullopt;
  }
  RoundRecord::Input input;
  // A missing member becomes null here, which KindNamed refuses like any other value that is not a
  // string. The same default serves the other members read with value().
  const auto kind = KindNamed(json.value("input", Json()));
  if (!kind) {
    reason = "has no known \"input\"";
    return std::nullopt;
  }
  input.kind = *kind;
  const auto move = IntMember(json, "move", 1, Largest);
  // Moves run 1, 2, 3 without gaps or repeats, so a list with an input dropped or doubled is
  // refused at the first wrong stamp.
  if (!move || *move != expectedMove) {
    reason = "is not stamped with move " + std::to_string(expectedMove);
    return std::nullopt;
  }
  input.move = *move;
  if (RoundRecord::OnCell(input.kind)) {
    const Json cell = json.value("cell", Json());
    // Column comes first, then line. The tests run left to right, so the numbers are read only
    // once the array is known to hold two integers.
    if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() || !cell[1].is_number_integer() ||
        cell[0].get<std::int64_t>() < 0 || cell[0].get<std::int64_t>() >= Statics::MergeColumn ||
        cell[1].get<std::int64_t>() < 0 || cell[1].get<std::int64_t>() >= Statics::MergeLine) {
      reason = "has no \"cell\" on the board";
      return std::nullopt;
    }
    input.column = cell[0].get<int>();
    input.line = cell[1].get<int>();
  } else if (json.contains("cell")) {
    reason = "has a \"cell\" its input does not take";
    return std::nullopt;
  }
  const auto score = IntMember(json, "score", 0, Largest);
  const auto table = ParseHex(json.value("table", Json()), 8);
  if (!score || !table) {
    reason = "has no \"score\" and \"table\" check";
    return std::nullopt;
  }
  // Eight hexadecimal digits are exactly 32 bits, so the cast loses nothing.
  input.before = {*score, static_cast<std::uint32_t>(*table)};
  return input;
}

std::optional<RoundRecord::Outcome> ReadOutcome(const Json& json, int moves, std::string& reason) {
  RoundRecord::Outcome outcome;
  const Json none = Json::object();
  // An outcome that is not an object is read as an empty one, so it fails below with the same
  // reason as one that lacks its members.
  const Json& members = json.is_object() ? json : none;
  const auto recordedMoves = IntMember(members, "moves", 0, Largest);
  const auto score = IntMember(members, "score", 0, Largest);
  const auto highest = IntMember(members, "highest", 1, Largest);
  const auto diamonds = IntMember(members, "diamonds", 0, Largest);
  if (!recordedMoves || !score || !highest || !diamonds) {
    reason = "the outcome lacks its moves, score, highest number or diamonds";
    return std::nullopt;
  }
  // Ties the outcome to the inputs: a list of 12 inputs needs an outcome of 12 moves.
  if (*recordedMoves != moves) {
    reason = "the outcome counts " + std::to_string(*recordedMoves) + " moves, the inputs " + std::to_string(moves);
    return std::nullopt;
  }
  const Json board = members.value("board", Json());
  // Once whole turns false both loops end; the half-built board goes no further, because the
  // function then returns nullopt.
  bool whole = board.is_array() && board.size() == static_cast<std::size_t>(Statics::MergeColumn);
  for (std::size_t c = 0; whole && c < board.size(); ++c) {
    const Json& column = board[c];
    whole = column.is_array() && column.size() == static_cast<std::size_t>(Statics::MergeLine);
    std::vector<int> numbers;
    for (std::size_t l = 0; whole && l < column.size(); ++l) {
      // Every cell needs a number of at least 1, so a final board with an empty cell written as 0
      // is refused.
      whole = column[l].is_number_integer() && column[l].get<std::int64_t>() >= 1 &&
              column[l].get<std::int64_t>() <= Largest;
      if (whole) numbers.push_back(column[l].get<int>());
    }
    outcome.board.push_back(std::move(numbers));
  }
  if (!whole) {
    reason = "the outcome's board is not five columns of five numbers";
    return std::nullopt;
  }
  outcome.moves = *recordedMoves;
  outcome.score = *score;
  outcome.highest = *highest;
  outcome.diamonds = *diamonds;
  return outcome;
}

}  // namespace

// Relies on the inputs being in order, which FromJson enforces.
int RoundRecord::Moves() const { return inputs.empty() ? 0 : inputs.back().move; }

bool RoundRecord::OnCell(Kind kind) { return kind == Kind::Drop || kind == Kind::Hammer || kind == Kind::Rainbow; }

std::string_view RoundRecord::KindName(Kind kind) {
  for (const auto& [named, name] : KindNames) {
    if (named == kind) return name;
  }
  return "";
}

std::uint32_t RoundRecord::Checksum(const Columns& board, const std::vector<int>& hand,
                                    const std::vector<std::pair<int, int>>& diamonds) {
  std::string text;
  for (const auto& column : board) {
    for (const int n : column) text += std::to_string(n) + ",";
  }
  text += ";";
  for (const int n : hand) text += std::to_string(n) + ",";
  text += ";";
  for (const auto& [column, line] : diamonds) text += "d " + std::to_string(column) + " " + std::to_string(line) + ",";
  std::uint32_t hash = 2166136261u;
  // The product wraps at 32 bits, as the hash intends.
  for (const unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

// The JSON type keeps members in the order they are added, so the same record is written the same
// way each time. The members "ended" and "outcome" are left out while the round runs, and FromJson
// reads a missing "ended" as empty.
RoundRecord::Json RoundRecord::ToJson() const {
  Json list = Json::array();
  for (const Input& input : inputs) {
    Json entry{{"move", input.move}, {"input", KindName(input.kind)}};
    if (OnCell(input.kind)) entry["cell"] = Json::array({input.column, input.line});
    entry["score"] = input.before.score;
    entry["table"] = Hex(input.before.table, 8);
    list.push_back(std::move(entry));
  }
  Json json{{"format", Format}, {"version", Version}, {"seed", Hex(seed, 16)}};
  if (!ended.empty()) json["ended"] = ended;
  json["inputs"] = std::move(list);
  if (outcome) {
    json["outcome"] = Json{{"moves", outcome->moves},
                           {"board", outcome->board},
                           {"score", outcome->score},
                           {"highest", outcome->highest},
                           {"diamonds", outcome->diamonds}};
  }
  return json;
}

std::optional<RoundRecord> RoundRecord::FromJson(const Json& json, std::string& reason, bool inProgress) {
  if (!json.is_object() || json.value("format", Json()) != Format) {
    reason = "not a replay: no \"format\": \"numble-replay\"";
    return std::nullopt;
  }
  const Json version = json.value("version", Json());
  if (!version.is_number_integer() || version.get<std::int64_t>() < 1) {
    reason = "no version";
    return std::nullopt;
  }
  // Tested before the rest is read, so a replay of another version is reported as such and not as
  // damaged.
  if (version.get<std::int64_t>() != Version) {
    reason = "unsupported version " + version.dump() + " (this build reads version " + std::to_string(Version) + ")";
    return std::nullopt;
  }
  RoundRecord record;
  const auto seed = ParseHex(json.value("seed", Json()), 16);
  if (!seed) {
    reason = "the seed is not 16 hexadecimal digits";
    return std::nullopt;
  }
  record.seed = *seed;
  const Json ended = json.value("ended", Json(""));
  if (!ended.is_string()) {
    reason = "\"ended\" is not a text";
    return std::nullopt;
  }
  record.ended = ended.get<std::string>();
  const Json inputs = json.value("inputs", Json());
  // The length is checked before any input is read, so an oversized list costs no further work.
  if (!inputs.is_array() || inputs.size() > MaxInputs) {
    reason = "\"inputs\" is not a list of at most " + std::to_string(MaxInputs) + " inputs";
    return std::nullopt;
  }
  int moves = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::string why;
    // The move expected is one above the last accepted, starting at 1 for the first input.
    const auto input = ReadInput(inputs[i], moves + 1, why);
    if (!input) {
      reason = "input " + std::to_string(i + 1) + " " + why;
      return std::nullopt;
    }
    moves = input->move;
    record.inputs.push_back(*input);
  }
  // An outcome that is present must be valid even with inProgress; the flag only excuses a missing
  // one.
  if (json.contains("outcome")) {
    record.outcome = ReadOutcome(json["outcome"], moves, reason);
    if (!record.outcome) return std::nullopt;
  } else if (!inProgress) {
    reason = "the round has no outcome";
    return std::nullopt;
  }
  return record;
}

std::optional<RoundRecord> RoundRecord::Parse(std::string_view text, std::string& reason) {
  // The size is tested first, so text over the limit is never parsed.
  if (text.size() > MaxFileBytes) {
    reason = "larger than " + std::to_string(MaxFileBytes) + " bytes";
    return std::nullopt;
  }
  // With exceptions switched off, malformed text gives a discarded value instead of a throw.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    reason = "not JSON";
    return std::nullopt;
  }
  return FromJson(json, reason);
}
