/*
 * Answers the library's snapshot calls by running the host's provider on the main thread while the
 * calling thread waits. The constructor binds interface method names to private methods, and these
 * go through OnMainThread, which queues a closure and turns a timeout into an exception. Snapshot
 * text that comes back must also be non-blank. The closures own copies of the provider pointer and
 * the arguments, because one may run after its caller has given up.
 */
#include "online/binding/SnapshotProxy.h"

#include <optional>

#include "online/binding/InvalidOperationException.h"
#include "online/binding/VeltoSdkClient.h"

namespace VeltoSDK {

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// Runs `work` on the main thread and hands its result back. The result slot is shared with the queued action,
// which may still run after a timeout has returned here.
template <typename T, typename Work>
T OnMainThread(Work work, int timeoutMs, const char* timeoutMessage) {
  auto result = std::make_shared<std::optional<T>>();
  const bool ran = MainThreadDispatcher::TryEnqueueBlocking([result, work] { *result = work(); }, timeoutMs);
  if (!ran) throw InvalidOperationException(timeoutMessage);
  // The slot is dereferenced unchecked: this relies on a true result meaning that the action has
  // finished and stored its value.
  return std::move(**result);
}

std::string RequireText(std::string text, const char* emptyMessage) {
  if (IsBlank(text)) throw InvalidOperationException(emptyMessage);
  return text;
}

// An argument without a string value reads as empty text.
std::string TextArg(const engine::InteropValue& value) { return value.AsOptionalString().value_or(""); }

}  // namespace

SnapshotProxy::SnapshotProxy(std::shared_ptr<VeltoSdkSnapshotProvider> provider, int timeoutMs)
    : InteropProxy(VeltoSdkClient::SnapshotProviderInterface), provider(std::move(provider)), timeoutMs(timeoutMs) {
  using engine::InteropArgs;
  using engine::InteropValue;
  // The number beside each name matches how many arguments its lambda reads. The lambdas capture
  // this, so they must not outlive the proxy.
  Define("buildSnapshot", 0, [this](InteropArgs) { return InteropValue(BuildSnapshot()); });
  Define("migrateSnapshot", 1, [this](InteropArgs a) { return InteropValue(MigrateSnapshot(TextArg(a[0]))); });
  Define("tryApplySnapshot", 2,
         [this](InteropArgs a) { return InteropValue(TryApplySnapshot(TextArg(a[0]), TextArg(a[1]))); });
  Define("applySnapshot", 1, [this](InteropArgs a) {
    ApplySnapshot(TextArg(a[0]));
    return InteropValue();
  });
  Define("hasPersistableData", 1, [this](InteropArgs a) { return InteropValue(HasPersistableData(TextArg(a[0]))); });
}

std::string SnapshotProxy::BuildSnapshot() {
  auto text = OnMainThread<std::string>([p = provider] { return p->BuildSnapshot(); }, timeoutMs,
                                        "Engine main-thread snapshot build timed out.");
  return RequireText(std::move(text), "Snapshot provider returned an empty snapshot.");
}

std::string SnapshotProxy::MigrateSnapshot(const std::string& dataJson) {
  auto text = OnMainThread<std::string>([p = provider, dataJson] { return p->MigrateSnapshot(dataJson); }, timeoutMs,
                                        "Engine main-thread snapshot migration timed out.");
  return RequireText(std::move(text), "Snapshot migration returned an empty snapshot.");
}

bool SnapshotProxy::TryApplySnapshot(const std::string& expectedLocalJson, const std::string& dataJson) {
  // Comparison and apply share one main-thread action, so no other main-thread work can change the
  // save between them. The texts must match exactly: {"a":1} and {"a": 1} differ, and the result
  // is then false with nothing applied.
  return OnMainThread<bool>(
      [p = provider, expectedLocalJson, dataJson] {
        if (p->BuildSnapshot() != expectedLocalJson) return false;
        p->ApplySnapshot(dataJson);
        return true;
      },
      timeoutMs, "Engine guarded snapshot apply timed out.");
}

void SnapshotProxy::ApplySnapshot(const std::string& dataJson) {
  // The bool is a placeholder, as std::optional cannot hold void. After a timeout the apply may
  // still take place later.
  OnMainThread<bool>(
      [p = provider, dataJson] {
        p->ApplySnapshot(dataJson);
        return true;
      },
      timeoutMs, "Engine main-thread snapshot apply timed out.");
}

bool SnapshotProxy::HasPersistableData(const std::string& dataJson) {
  return OnMainThread<bool>([p = provider, dataJson] { return p->HasPersistableData(dataJson); }, timeoutMs,
                            "Engine main-thread snapshot data check timed out.");
}

}  // namespace VeltoSDK
