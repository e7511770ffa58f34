#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/InteropObject.h"
#include "sdklib/AccountDirectory.h"
#include "sdklib/CatalogServer.h"
#include "sdklib/CloudSaves.h"
#include "sdklib/EventSink.h"
#include "sdklib/GiftCodeServer.h"
#include "sdklib/OrderBook.h"
#include "sdklib/PurchaseDecider.h"
#include "sdklib/SdkConfig.h"
#include "sdklib/SdkDatabase.h"
#include "sdklib/SdkWorker.h"
#include "sdklib/SignInDecider.h"
#include "sdklib/SnapshotLink.h"
#include "sdklib/TelemetryLog.h"

namespace velto_local {

// The local SDK: what answers every call of the platform bridge. Calls arrive on the host's thread and return
// at once; the work behind them, and every callback into the host, runs on the library's worker thread. The
// "server" state lives in <data dir>/sdk/sdk.db, so sign-ins, cloud saves, orders and redemptions survive
// restarts. Thread-safe; an instance that was closed (its bridge dropped) ignores work still queued for it.
class LocalSdk : public std::enable_shared_from_this<LocalSdk> {
 public:
  LocalSdk() = default;
  LocalSdk(const LocalSdk&) = delete;
  LocalSdk& operator=(const LocalSdk&) = delete;

  using DeciderFactory = std::function<std::shared_ptr<PurchaseDecider>()>;
  using SignInDeciderFactory = std::function<std::shared_ptr<SignInDecider>()>;

  static constexpr std::size_t MaxOfferedAccounts = SignInDecider::MaxOffered;
  static constexpr std::chrono::milliseconds DefaultSignInTimeout{300000};

  // The window's built-in payment UI, used by InstallBuiltinUi when the app has a window.
  static void SetBuiltinUiFactory(DeciderFactory factory);
  // The window's built-in account chooser, installed the same way.
  static void SetSignInUiFactory(SignInDeciderFactory factory);
  // The most recently initialised instance that is still open; null when none (the console steers it).
  static std::shared_ptr<LocalSdk> Active();

  void AttachHost(std::shared_ptr<engine::InteropObject> listener);
  // Throws SdkError for an invalid configuration, a context without a data folder or an unusable database.
  // Calling it again only replaces the configuration. Reports OnInitResult {"ok":true} afterwards.
  void Initialize(std::shared_ptr<engine::InteropObject> activity, const std::string& configJson);
  // Installs the deciders: the pay / cancel panel and the account chooser in a window; headless, the configured
  // purchase outcome and a new guest after a sign-out.
  bool InstallBuiltinUi();
  // Replaces the decider (tests, and hosts with their own payment sheet).
  void SetPurchaseDecider(std::shared_ptr<PurchaseDecider> decider);
  // Replaces who is asked who signs in after a sign-out (null: the headless one) and how long it may take to
  // answer before the most recent account is signed in (SignInDecider).
  void SetSignInDecider(std::shared_ptr<SignInDecider> decider,
                        std::chrono::milliseconds timeout = DefaultSignInTimeout);
  std::shared_ptr<SignInDecider> CurrentSignInDecider() const;
  // Known accounts, newest sign-in first, at most MaxOfferedAccounts.
  std::vector<SignInDecider::Account> KnownAccounts() const;
  // Asks `decider` now who signs in, over the known accounts (the signed-in one first); the answer switches
  // account as SwitchAccount does, closing keeps the most recent. False when no account is known; nothing is
  // asked while another choice is open.
  bool OfferAccounts(std::shared_ptr<SignInDecider> decider);

  void Bootstrap();
  void LoginInteractive();
  void AcceptLegalDocuments();
  bool IsSignedIn() const;
  std::string UserId() const;
  std::string DisplayName() const;
  // Signs another account in (created when new), with LoginStateChanged and a new BootstrapReady, once the
  // sign-ins queued before it have run, unless that account is signed in by then. False when that account is
  // signed in at the call (a sign-in queued before may still move away from it, and then this one comes
  // back); throws SdkError for an invalid id.
  bool SwitchAccount(const std::string& accountId);
  bool SignOut();
  bool RestartApplication();
  bool SignOutAndRestart();
  void RequestBootstrapExit(const std::string& reason);

  bool CanUsePayments();
  void StartPurchase(const std::string& productId);
  bool StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId);
  void RegisterConsumableProducts(const std::string& productsJson);
  std::optional<std::string> LocalizedPrice(const std::string& productId);
  void FinishPurchase(const std::string& transactionKey, bool localHandled);

  void SetSnapshotProvider(std::shared_ptr<engine::InteropObject> provider);
  void MarkCloudDirty(const std::string& reason);
  void SaveCloudNow(const std::string& reason);
  bool CheckpointCloudLocal();
  std::optional<std::string> CachedRemoteSnapshot();

  void RedeemCode(const std::string& code);
  // The host has stored the redemption's receipt: its result is not delivered again.
  void AcknowledgeRedemption(const std::string& transactionKey);
  void RequestStoreCatalog(const std::string& requestId, std::shared_ptr<engine::InteropObject> callback);
  void TrackEvent(const std::string& name, const std::string& propertiesJson);
  void FlushTelemetry();

  void OnHostResume();
  void OnHostPause();
  void OnHostStop();
  void OnHostDestroy();

  // {"initialized", "signedIn", "account", "openOrders", "cloudRevision", "cloudDirty", "catalogRevision"}.
  nlohmann::ordered_json State();
  // Stops taking work: tasks still queued for this instance are dropped, late decisions ignored.
  void Close();
  // The process ends next: the database, when it closes, leaves its journal for the next start to replay.
  void PrepareForExit();
  bool IsClosed() const { return closed.load(); }

 private:
  struct Services;
  struct Settings;
  struct PendingChoice;

  Services& Svc() const;  // throws SdkError before a successful Initialize
  void RequireInitialized() const;
  Settings Current() const;
  void Post(int delayMs, std::function<void(LocalSdk&)> task);
  void Emit(const char* name, nlohmann::ordered_json payload);
  void Progress(const char* stage, int percent);

  // The start's sign-in: the last account, a new guest on a new device, else whoever the sign-in decider picks.
  void SignInOrAsk();
  void Ask(const std::shared_ptr<SignInDecider>& asked, std::vector<SignInDecider::Account> offer);
  void WatchChoice(const std::shared_ptr<PendingChoice>& choice);
  // nullopt: a new guest.
  void SignInChosen(const std::optional<std::string>& accountId);
  void SignInFailed(const std::exception& error);
  void SignInOvertaken();
  // The sign-in sequence; a failure of it is reported as BootstrapBlocked.
  void RunSignIn(const std::function<AccountDirectory::SignIn(AccountDirectory&)>& signIn);
  void SignInSequence(const std::function<AccountDirectory::SignIn(AccountDirectory&)>& signIn);
  void UploadOwedByOutgoingAccount();
  // Orders and gift results still owed to the account that signed in.
  void DeliverUndelivered(const std::string& accountId);
  void DeliverIfSignedIn(const OrderBook::Order& order);
  void VerifyPending(const std::string& orderId);
  void AskForPayment(const OrderBook::Order& order);
  void ApplyDecision(const std::string& orderId, bool paid);
  void ScheduleUpload();

  mutable std::mutex mutex;  // guards the members below
  std::shared_ptr<Services> services;
  std::shared_ptr<const SdkConfig> config;
  std::shared_ptr<engine::InteropObject> activity;
  std::shared_ptr<PurchaseDecider> decider;
  std::shared_ptr<SignInDecider> signInDecider;
  std::chrono::milliseconds signInTimeout = DefaultSignInTimeout;

  std::mutex postMutex;  // orders Post against Close
  const SdkWorker::Owner workerOwner = SdkWorker::NewOwner();  // tags this instance's tasks on the worker
  EventSink events;
  SnapshotLink snapshots;
  std::atomic<bool> closed{false};
  std::atomic<bool> uploadScheduled{false};
  std::atomic<bool> choosing{false};  // a sign-in decider's answer is awaited
};

}  // namespace velto_local
