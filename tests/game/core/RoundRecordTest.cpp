/*
 * Checks the JSON form of a recorded round in both directions. Valid supplies one correct
 * document; the first test reads it and writes it back, the second damages one member at a time
 * and expects FromJson to refuse it with a reason naming the damage. Parse, which takes raw text,
 * is tried with broken JSON and with text over the size limit.
 */
#include "game/core/RoundRecord.h"

#include <gtest/gtest.h>

namespace {

using Json = RoundRecord::Json;

// The parts agree with one another, which the refusal cases rely on: four inputs stamped 1 to 4,
// an outcome of 4 moves, and a five by five board whose highest number is 7. Changing one member
// therefore breaks one rule.
Json Valid() {
  return Json::parse(R"({"format":"numble-replay","version":1,"seed":"00000000000004d2","ended":"2026-12-25T10:00:00Z",
    "inputs":[{"move":1,"input":"drop","cell":[0,4],"score":0,"table":"0000abcd"},
              {"move":2,"input":"hammer","cell":[4,0],"score":120,"table":"ffffffff"},
              {"move":3,"input":"fill","score":120,"table":"00000001"},
              {"move":4,"input":"decline","score":150,"table":"00000002"}],
    "outcome":{"moves":4,"board":[[1,2,1,2,1],[2,1,2,1,2],[1,2,1,2,1],[2,1,2,1,2],[1,2,1,2,7]],
               "score":150,"highest":7,"diamonds":1}})");
}

TEST(RoundRecordTest, TheDocumentedFormReadsAndWritesBackUnchanged) {
  std::string reason;
  const auto record = RoundRecord::FromJson(Valid(), reason);
  ASSERT_TRUE(record) << reason;
  // Hexadecimal 4d2 is 4 * 256 + 13 * 16 + 2 = 1234.
  EXPECT_EQ(record->seed, 1234u);
  EXPECT_EQ(record->Moves(), 4);
  EXPECT_EQ(record->inputs[1].kind, RoundRecord::Kind::Hammer);
  // The score and table of an input describe the round before that input is applied.
  EXPECT_EQ(record->inputs[1].before, (RoundRecord::Check{120, 0xffffffffu}));
  EXPECT_EQ(record->ToJson(), Valid());
}

TEST(RoundRecordTest, AnythingElseIsRefusedWithItsReason) {
  struct Case {
    const char* pointer;  // the member changed
    Json value;           // null: removed
    // Matched as the beginning of the reported reason, so "the outcome lacks" leaves the rest of
    // the message open.
    const char* reason;
  };
  // Move stamps have to run 1, 2, 3 without gap or repeat, and messages count inputs from 1, so
  // "/inputs/0" is reported as input 1. A cell is required for a drop but refused for a fill.
  for (const Case& c : std::vector<Case>{
           {"/format", "replay", "not a replay"},
           {"/version", 2, "unsupported version 2"},
           {"/version", "1", "no version"},
           {"/seed", "4d2", "the seed is not 16 hexadecimal digits"},
           {"/seed", "00000000000004D2", "the seed is not 16 hexadecimal digits"},
           {"/inputs", Json::object(), "\"inputs\" is not a list"},
           {"/inputs/0/move", 2, "input 1 is not stamped with move 1"},
           {"/inputs/1/move", 3, "input 2 is not stamped with move 2"},
           {"/inputs/2/move", 2, "input 3 is not stamped with move 3"},
           {"/inputs/0/input", "jump", "input 1 has no known \"input\""},
           {"/inputs/0/cell", Json::array({5, 0}), "input 1 has no \"cell\" on the board"},
           {"/inputs/0/cell", nullptr, "input 1 has no \"cell\" on the board"},
           {"/inputs/2/cell", Json::array({0, 0}), "input 3 has a \"cell\" its input does not take"},
           {"/inputs/0/table", "abcd", "input 1 has no \"score\" and \"table\" check"},
           {"/inputs/0/score", -1, "input 1 has no \"score\" and \"table\" check"},
           {"/outcome/moves", 5, "the outcome counts 5 moves, the inputs 4"},
           {"/outcome/board/4", Json::array({1, 2, 0, 2, 1}), "the outcome's board is not five columns of five numbers"},
           {"/outcome/highest", nullptr, "the outcome lacks"},
           {"/outcome", nullptr, "the round has no outcome"}}) {
    // A new document for each case, so that damage from one does not reach the next.
    Json document = Valid();
    const Json::json_pointer where(c.pointer);
    if (c.value.is_null()) {
      // Erasing goes through the parent object: for "/inputs/0/cell" the key "cell" is erased from
      // "/inputs/0". For "/outcome" the parent is the whole document.
      document[where.parent_pointer()].erase(where.back());
    } else {
      document[where] = c.value;
    }
    std::string reason;
    EXPECT_FALSE(RoundRecord::FromJson(document, reason)) << c.pointer;
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.pointer << ": " << reason;
  }
  std::string reason;
  EXPECT_FALSE(RoundRecord::Parse("{\"format\":", reason));
  EXPECT_EQ(reason, "not JSON");
  EXPECT_FALSE(RoundRecord::Parse(std::string(RoundRecord::MaxFileBytes + 1, ' '), reason));
}

}  // namespace
