#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "game/core/RoundRandom.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

// The process killed while a move resolves: the next start resumes the round from what the store holds, so
// that must be the round as the player last saw it at rest, whichever moment of the move the kill cut.
class KilledMoveTest : public GameFixture {
 protected:
  struct Move {
    const char* name;
    GameBoards::Board board;
    int column;  // where the front card (+1) goes
    int line;
    int score;    // the move's score at least
    int largest;  // the round's largest number after it at least
  };
  // The +1 on (1, 0) merges three 2s; the 3 it makes merges again once the columns refilled.
  static Move Chain() {
    return {"chain", {{2, 3, 1, 2, 1}, {1, 4, 3, 4, 3}, {2, 3, 5, 6, 5}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}},
            1, 0, 60 + 240, 5};
  }
  // The +1 on (1, 0) merges three 5s into the round's first 6.
  static Move NewLargest() {
    return {"new largest", {{5, 2, 1, 2, 1}, {4, 1, 3, 4, 3}, {5, 3, 1, 3, 1}, {1, 4, 3, 4, 3}, {2, 1, 2, 1, 2}},
            1, 0, 150, 6};
  }

  // What a resumed round shows of itself.
  static Json ShownRound() {
    const Json state = State();
    return Json{{"board", state["board"]},   {"hand", state["hand"]},
                {"diamond", state["diamond"]}, {"score", state["score"]},
                {"largest", state["curMaxNumber"]}, {"collected", Game().rewardDiamond}};
  }
  // The same of the round stored in `document`.
  static Json StoredRound(const Json& document) {
    Json diamond = nullptr;
    if (document.contains("DiamondList")) {
      const Json& place = document["DiamondList"][0];
      diamond = Json::array({place["DiamondColumnIndex"], place["DiamondLineIndex"]});
    }
    return Json{{"board", document["MergeNumberList"]}, {"hand", document.value("CardNumberList", Json::array())},
                {"diamond", diamond},                   {"score", document["GameScore"]},
                {"largest", document["GameMaxNumber"]}, {"collected", document["RewardDiamond"]}};
  }
  // The round's stream and diamond countdown as stored with it: with this seed the diamond the move's refill
  // places lands outside the move's later merges, so the move ends with it on the board.
  static Json RoundExtras() {
    return Json{{"RoundStream", RoundRandom(2).State()}, {"MergeStep", 0}, {"DiamondNeedStep", 30}};
  }
  // Resumes the round stored in `document` after a restart. The next refill places a board diamond, so a
  // move places one before it rests.
  void Resume(const Json& document) {
    Reboot(document);
    Play();
    Game().diamondNeedStep = 0;
  }

  // Every write to the store's files from the `cut`-th on fails while it lives: the store keeps what was
  // committed before, as a kill right then would leave it.
  class Kill {
   public:
    explicit Kill(int cut) {
      engine::PreferenceStore::SetStorageFaultPlan([this, cut](engine::PreferenceStore::StorageStep step) {
        if (step != engine::PreferenceStore::StorageStep::Write || ++writes < cut) {
          return engine::PreferenceStore::StorageFault::None;
        }
        return engine::PreferenceStore::StorageFault::DiskFull;
      });
    }
    ~Kill() { engine::PreferenceStore::SetStorageFaultPlan(nullptr); }
    Kill(const Kill&) = delete;
    Kill& operator=(const Kill&) = delete;
    int Writes() const { return writes; }

   private:
    std::atomic<int> writes = 0;
  };
};

TEST_F(KilledMoveTest, AtEveryFrameOfAMoveTheStoreHoldsTheRoundOfTheLastRest) {
  for (const Move& move : {Chain(), NewLargest()}) {
    const Json saved = SavedGame(move.board, {1, 1, 1}, RoundExtras());
    Resume(saved);
    const Json rest = ShownRound();
    ASSERT_TRUE(Drop(move.column, move.line)) << move.name;
    std::vector<Json> kills;  // what the store holds at some frames of the move
    for (int frame = 0; !Game().isDrag; ++frame) {
      ASSERT_LT(frame, 600) << move.name;
      const Json stored = StoredDocument();
      ASSERT_EQ(StoredRound(stored), rest) << move.name << " frame " << frame;
      if (frame % 12 == 0) kills.push_back(stored);
      Frames(1);
    }
    ASSERT_TRUE(Idle());
    const Json playedOut = ShownRound();
    ASSERT_GE(playedOut["score"].get<int>(), move.score) << move.name;
    ASSERT_GE(playedOut["largest"].get<int>(), move.largest) << move.name;
    ASSERT_TRUE(playedOut["diamond"].is_array()) << move.name;  // the refill's diamond, stored at the rest
    EXPECT_EQ(StoredRound(StoredDocument()), playedOut) << move.name;

    for (std::size_t kill = 0; kill < kills.size(); ++kill) {
      Resume(kills[kill]);
      EXPECT_EQ(ShownRound(), rest) << move.name << " kill " << kill;
      ASSERT_TRUE(Drop(move.column, move.line));
      ASSERT_TRUE(Idle());
      EXPECT_EQ(ShownRound(), playedOut) << move.name << " kill " << kill;  // the drop's merges count once
    }
  }
}

TEST_F(KilledMoveTest, ADiamondCollectedInAMoveIsPaidOnceWhereverAKillCutsTheMove) {
  // The diamond sits on (0, 0), one of the three 5s that merge.
  const Move move = NewLargest();
  const Json diamond{{"DiamondColumnIndex", 0}, {"DiamondLineIndex", 0}};
  Json extra = RoundExtras();
  extra["PlayerToken"] = 300;
  extra["DiamondList"] = Json::array({diamond});
  const Json saved = SavedGame(move.board, {1, 1, 1}, extra);
  Resume(saved);
  Json paid = ShownRound();  // the last rest once the diamond is paid: its marker goes with the payment
  paid["diamond"] = nullptr;
  paid["collected"] = 1;
  ASSERT_TRUE(Drop(move.column, move.line));
  ASSERT_TRUE(Idle());
  ASSERT_EQ(State()["tokens"], 301);

  std::set<std::string> outcomes;  // which of the rounds the cuts left
  for (int cut = 1;; ++cut) {
    Resume(saved);
    Json kept;
    {
      const Kill kill(cut);
      ASSERT_TRUE(Drop(move.column, move.line));
      ASSERT_TRUE(Idle());
      if (kill.Writes() < cut) break;  // the move wrote less: every moment was cut
      kept = StoredDocument();
    }
    // The move's own rest is its last write, so every cut leaves the last rest: with the diamond unpaid, or
    // paid with its marker gone.
    const int balance = kept["PlayerToken"].get<int>();
    outcomes.insert(balance == 301 ? "paid" : "unpaid");
    EXPECT_TRUE(balance == 300 || balance == 301) << balance << " at cut " << cut;
    EXPECT_EQ(StoredRound(kept), balance == 301 ? paid : StoredRound(saved)) << "cut " << cut;
    Resume(kept);
    ASSERT_TRUE(Drop(move.column, move.line));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(State()["tokens"], 301) << "cut " << cut;
    EXPECT_EQ(StoredDocument()["PlayerToken"], 301) << "cut " << cut;
  }
  EXPECT_EQ(outcomes, (std::set<std::string>{"unpaid", "paid"}));
}

TEST_F(KilledMoveTest, AKillWhileANewRoundIsDealtNeverResumesTheLostRoundBefore) {
  // A lost round leaves its board stored, with an empty hand and nothing to resume.
  const Json lost = SavedGame(GameBoards::Quiet(), {}, {{"HaveGame", 0}});
  int cuts = 0;
  for (int cut = 1;; ++cut) {
    Reboot(lost);
    Json kept;
    {
      const Kill kill(cut);
      Play();
      if (kill.Writes() < cut) break;
      kept = StoredDocument();
    }
    cuts += 1;
    if (kept["HaveGame"] != 1) continue;  // the next start deals a new round
    EXPECT_NE(kept["MergeNumberList"], lost["MergeNumberList"]) << "cut " << cut;
    EXPECT_EQ(kept.value("CardNumberList", Json::array()).size(), 5u) << "cut " << cut;
  }
  EXPECT_GT(cuts, 1);
}

}  // namespace
