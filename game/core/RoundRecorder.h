#pragma once
#include "game/core/RoundRecord.h"

// Records the round in play (into NewGamesManagers::roundRecord, so a logout rebuild forgets it with the round): its seed as it is dealt, each input as the round
// takes it, stored in the save document with the round at every rest, so a round resumed after a restart or an
// account switch goes on recording into its own record, and filed with ReplayLibrary as it ends. The tutorial
// round plays a fixed script and is not recorded.
class RoundRecorder {
 public:
  static constexpr const char* SaveKey = "RoundRecord";

  // A new record for the round just dealt from its stream's seed.
  static void Begin();
  // The record stored with the round being resumed; none (logged) when it is missing, unreadable or of another
  // stream than the round's.
  static void Resume();
  // An input the round took now, stamped with the move it makes and checked against the round as it stood
  // when the player gave it: a drop's card, already out of the hand, is counted at its front (`droppedCard`).
  // Ignored without a record, or when the record is not the round's own (another round's stream).
  static void Add(RoundRecord::Kind kind, int column = -1, int line = -1, std::optional<int> droppedCard = {});
  // Writes the record into the save document; the round's save calls it inside its one write.
  static void Store();
  // Ends the record with the round's outcome, files it and keeps it as NewGamesManagers::finishedRecord (the
  // results page saves that one); the record is gone from the round and the save document afterwards.
  static void Finish();
  // The round as it stands, for a record's checks.
  static RoundRecord::Check CurrentCheck(std::optional<int> droppedCard = {});
  static RoundRecord::Outcome CurrentOutcome(int moves);
};
