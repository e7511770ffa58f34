#pragma once

namespace Brambly::Sdk {

// Tells the player when their data was recovered instead of leaving it to a log line: damaged local data kept
// aside (a preference store that could not be used, a save document that could not be read), and the first
// save restored from the account's cloud after such damage. Main thread only.
class VeltoSdkRecoveryNotice {
 public:
  // Takes what the preference store kept aside when it opened; toasts once per damaged file. The game calls it
  // when it loads its data.
  static void CheckLocalStore();
  // The game kept an unreadable save document aside and starts from defaults.
  static void LocalSaveKeptAside();
  // A cloud snapshot replaced the local save; toasts only when local damage was seen before and not yet
  // followed by a restore. Checks the store first: the SDK may restore a new store before the game has loaded.
  static void SnapshotApplied();
  static bool IsRestorePending() { return restorePending; }
  // Forgets pending damage (a fresh process state).
  static void Reset() { restorePending = false; }

 private:
  static void LocalDamage();

  static inline bool restorePending = false;  // local damage seen, no cloud restore since
};

}  // namespace Brambly::Sdk
