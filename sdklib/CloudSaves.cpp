/*
 * Moves save snapshots between the host, reached through the link, and per-account database rows.
 * MarkDirty counts local changes, and Upload notes that count, builds a snapshot, and clears the
 * mark once the snapshot is stored or found not to be needed. Restore goes the other way: it
 * migrates the stored snapshot and lets Decide apply it or keep the local save, which may mark the
 * account dirty again. Progress goes out as events through Report.
 */
#include "sdklib/CloudSaves.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/InteropException.h"

namespace velto_local {

namespace {

constexpr const char* SnapshotUnavailable = "SNAPSHOT_UNAVAILABLE";
constexpr const char* UploadRefused = "UPLOAD_REFUSED";
// The guarded apply refuses when the host wrote its save after the library read it. The host writes without
// progress too (a game rebuilt for the account seeds its first start), so the decision is taken again on what
// it wrote, a few times, rather than leaving the account on a fresh save while its cloud save waits.
constexpr int MaxRestoreDecisions = 4;

// The host's answer raised by the interop layer keeps its own reason underneath a generic message.
std::string Reason(const char* failure, const std::exception& error) {
  std::string reason = std::string("[VeltoSDK local] cloud ") + failure + " failed: " + error.what();
  const auto* interop = dynamic_cast<const engine::InteropException*>(&error);
  if (interop && !interop->Cause().empty()) reason += " (" + interop->Cause() + ")";
  return reason;
}

}  // namespace

std::optional<CloudSaves::Snapshot> CloudSaves::Latest(const std::string& accountId) {
  const auto row =
      db.QueryOne("SELECT data, saved_at, revision FROM cloud_saves WHERE account = ?1", {accountId});
  if (!row) return std::nullopt;
  return Snapshot{row->Text(0), row->Int(1), row->Int(2)};
}

void CloudSaves::MarkDirty(const std::string& accountId) {
  // Despite its name, marked_at is a counter, not a time: the first mark stores 1, the next makes
  // it 2.
  db.Exec("INSERT INTO cloud_dirty(account, marked_at) VALUES(?1, 1) "
          "ON CONFLICT(account) DO UPDATE SET marked_at = marked_at + 1",
          {accountId});
}

bool CloudSaves::IsDirty(const std::string& accountId) { return DirtyGeneration(accountId) != 0; }

std::int64_t CloudSaves::DirtyGeneration(const std::string& accountId) {
  const auto row = db.QueryOne("SELECT marked_at FROM cloud_dirty WHERE account = ?1", {accountId});
  // Marks start at 1, so 0 is free to mean that nothing is owed.
  return row ? row->Int(0) : 0;
}

// Only the marks seen before the upload's snapshot was built are cleared; a write made meanwhile stays owed.
void CloudSaves::ClearDirty(const std::string& accountId, std::int64_t generation) {
  // If the upload saw 2 and a write made it 3 meanwhile, no row matches and the account stays
  // dirty.
  db.Exec("DELETE FROM cloud_dirty WHERE account = ?1 AND marked_at = ?2", {accountId, generation});
}

std::int64_t CloudSaves::Store(const std::string& accountId, const std::string& data) {
  // Reading the last revision and writing the next share one transaction, so the number belongs to
  // the row it replaces. The first save gets 1.
  return db.Transaction([&] {
    const auto latest = Latest(accountId);
    const std::int64_t revision = latest ? latest->revision + 1 : 1;
    db.Exec("INSERT INTO cloud_saves(account, data, saved_at, revision) VALUES(?1, ?2, ?3, ?4) "
            "ON CONFLICT(account) DO UPDATE SET data = excluded.data, saved_at = excluded.saved_at, "
            "revision = excluded.revision",
            {accountId, data, engine::Clock::UtcNowMs(), revision});
    return revision;
  });
}

void CloudSaves::Upload(const std::string& accountId, CloudUploadMode mode) {
  if (!link.IsSet()) return Report("upload_skipped", "NO_PROVIDER");
  // Must be read before Build: a mark made later may stand for a change the snapshot lacks, and
  // clearing it would lose that upload.
  const std::int64_t generation = DirtyGeneration(accountId);
  Report("uploading");
  try {
    const std::string data = link.Build();
    if (mode == CloudUploadMode::Timeout) {
      engine::Log::Warning("[VeltoSDK local] cloud upload reply withheld (timeout injected)");
      // Leaves "uploading" as the last reported state and the mark in place, as with a server that
      // never replies.
      return;
    }
    if (mode == CloudUploadMode::Fail) {
      engine::Log::Warning("[VeltoSDK local] cloud upload refused (failure injected)");
      return Report("upload_failed", UploadRefused);
    }
    const auto latest = Latest(accountId);
    // The same text is already stored, so the debt is settled without using up a revision.
    if (latest && latest->data == data) {
      ClearDirty(accountId, generation);
      return Report("up_to_date", "", latest->revision);
    }
    if (latest && !link.HasPersistableData(data) && link.HasPersistableData(latest->data)) {
      engine::Log::Warning("[VeltoSDK local] upload skipped: the local snapshot holds no progress, the cloud's does");
      // The mark is cleared here too, since this snapshot is not to be stored; the next MarkDirty
      // makes an upload owed again.
      ClearDirty(accountId, generation);
      return Report("upload_skipped", "EMPTY_SNAPSHOT", latest->revision);
    }
    const std::int64_t revision = Store(accountId, data);
    // Cleared after Store, so if storing throws, the upload is still owed.
    ClearDirty(accountId, generation);
    Report("uploaded", "", revision);
  } catch (const std::exception& error) {
    engine::Log::Warning(Reason("upload", error));
    Report("upload_failed", SnapshotUnavailable);
  }
}

CloudSaves::RestoreResult CloudSaves::Restore(const std::string& accountId) {
  if (!link.IsSet()) return RestoreResult::Done;
  const auto latest = Latest(accountId);
  if (!latest) {
    Report("no_remote_snapshot");
    return RestoreResult::Done;
  }
  Report("restoring", "", latest->revision);
  try {
    // Migrated once, before the decision; each pass in Decide reuses this text.
    const std::string cloud = link.Migrate(latest->data);
    Decide(accountId, latest->revision, cloud);
    return RestoreResult::Done;
  } catch (const std::exception& error) {
    engine::Log::Warning(Reason("restore", error));
    Report("restore_failed", SnapshotUnavailable, latest->revision);
    return RestoreResult::Failed;
  }
}

void CloudSaves::Decide(const std::string& accountId, std::int64_t revision, const std::string& cloud) {
  const bool cloudHoldsProgress = link.HasPersistableData(cloud);
  for (int decision = 1;; ++decision) {
    // Rebuilt on each pass, because a refused apply means the previous text is out of date.
    const std::string local = link.Build();
    if (!cloudHoldsProgress || link.HasPersistableData(local)) {
      // The local save wins, so a differing cloud copy is now behind and an upload is owed.
      if (local != cloud) MarkDirty(accountId);
      return Report("kept_local", "", revision);
    }
    // The local text goes along as the expected state, so a save the host wrote since Build is not
    // overwritten.
    if (link.TryApply(local, cloud)) return Report("restored", "", revision);
    // The fourth refusal ends the loop with the host's save kept. Restore still returns Done, as
    // this is an outcome and not a failed call.
    if (decision == MaxRestoreDecisions) return Report("local_changed", "", revision);
  }
}

bool CloudSaves::Checkpoint(const std::string& accountId) {
  try {
    const std::string data = link.Build();
    // One checkpoint per account, replaced each time; the cloud save, its revision and the dirty
    // mark are not touched.
    db.Exec("INSERT INTO checkpoints(account, data, saved_at) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(account) DO UPDATE SET data = excluded.data, saved_at = excluded.saved_at",
            {accountId, data, engine::Clock::UtcNowMs()});
    return true;
  } catch (const std::exception& error) {
    engine::Log::Warning(Reason("checkpoint", error));
    return false;
  }
}

void CloudSaves::Report(const char* state, const char* errorCode, std::int64_t revision) {
  nlohmann::ordered_json payload{{"state", state}, {"errorCode", errorCode}};
  // Stored revisions start at 1, so 0 means there is none to report.
  if (revision > 0) payload["revision"] = revision;
  events.Emit("CloudSyncStateChanged", payload);
}

}  // namespace velto_local
