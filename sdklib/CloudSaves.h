#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "sdklib/CloudUploadMode.h"
#include "sdklib/EventSink.h"
#include "sdklib/SdkDatabase.h"
#include "sdklib/SnapshotLink.h"

namespace velto_local {

// Per-account cloud saves: the latest snapshot with its time and revision, the dirty mark of an upload still
// owed, and the library's sync policy (docs/sdk-config.md):
// - upload: build the local snapshot; store it as a new revision unless it equals the latest one, and never
//   replace a snapshot holding progress with one holding none;
// - restore at sign-in: migrate the cloud snapshot; apply it (guarded by the local text) only when the local
//   save holds no progress and the cloud's does; otherwise keep the local save and owe an upload when the two
//   differ. A guarded apply refused because the local save changed meanwhile is decided again on the new text.
// Each step is reported as CloudSyncStateChanged {"state", "errorCode", "revision"}. Upload and Restore run on
// the library's worker, since they wait on the host's main thread.
class CloudSaves {
 public:
  struct Snapshot {
    std::string data;
    std::int64_t savedAtMs = 0;
    std::int64_t revision = 0;
  };
  enum class RestoreResult { Done, Failed };

  CloudSaves(SdkDatabase& db, SnapshotLink& link, EventSink& events) : db(db), link(link), events(events) {}

  std::optional<Snapshot> Latest(const std::string& accountId);
  void MarkDirty(const std::string& accountId);
  bool IsDirty(const std::string& accountId);

  // `mode` is how the server answers once the snapshot is built: stored, refused ("upload_failed",
  // "UPLOAD_REFUSED") or never; the upload stays owed unless it is stored or not needed.
  void Upload(const std::string& accountId, CloudUploadMode mode = CloudUploadMode::Ok);
  // Failed when the host could not answer (a refused or timed-out snapshot call); the caller may try again.
  RestoreResult Restore(const std::string& accountId);
  // Stores the local snapshot as the account's checkpoint; false when the host cannot build one.
  bool Checkpoint(const std::string& accountId);

 private:
  // The restore's choice between the local save and the migrated cloud snapshot of `revision`.
  void Decide(const std::string& accountId, std::int64_t revision, const std::string& cloud);
  std::int64_t Store(const std::string& accountId, const std::string& data);
  std::int64_t DirtyGeneration(const std::string& accountId);
  void ClearDirty(const std::string& accountId, std::int64_t generation);
  void Report(const char* state, const char* errorCode = "", std::int64_t revision = 0);

  SdkDatabase& db;
  SnapshotLink& link;
  EventSink& events;
};

}  // namespace velto_local
