#include "sdklib/LocalSdk.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/InteropProxy.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Guid.h"
#include "sdklib/AutoPurchaseDecider.h"
#include "sdklib/AutoSignInDecider.h"
#include "sdklib/SdkControls.h"
#include "sdklib/SdkError.h"
#include "sdklib/SdkWorker.h"
#include "sdklib/VeltoSdkPlatformBridge.h"

namespace velto_local {

namespace {

using Json = nlohmann::ordered_json;

std::mutex activeMutex;
std::weak_ptr<LocalSdk> activeInstance;

std::string FinalizationState(const std::optional<OrderBook::Order>& order) {
  if (!order) return "unknown_transaction";
  if (order->state == "finished") return "consumed";
  return order->state;
}

// A product's text member, "" when it is missing or not text: the catalog is configuration.
std::string ProductText(const std::optional<Json>& product, const char* key) {
  if (!product) return "";
  const auto member = product->find(key);
  return member != product->end() && member->is_string() ? member->get<std::string>() : "";
}

Json OrderPayload(const OrderBook::Order& order, const std::string& errorCode = "") {
  Json payload{{"clientPurchaseId", order.clientPurchaseId}, {"productId", order.productId}};
  if (!errorCode.empty()) payload["errorCode"] = errorCode;
  return payload;
}

std::mutex builtinUiMutex;
LocalSdk::DeciderFactory builtinUiFactory;
LocalSdk::SignInDeciderFactory signInUiFactory;

constexpr std::chrono::milliseconds ChoicePoll{100};  // how often an open sign-in choice checks its deadline
std::atomic<std::uint64_t> lastChoiceId{0};

}  // namespace

struct LocalSdk::Services {
  Services(const std::filesystem::path& folder, EventSink& events, SnapshotLink& snapshots)
      : db(folder / "sdk.db"),
        accounts(db),
        cloud(db, snapshots, events),
        catalog(db),
        orders(db),
        gifts(db),
        telemetry(folder / "telemetry.jsonl") {}

  SdkDatabase db;
  AccountDirectory accounts;
  CloudSaves cloud;
  CatalogServer catalog;
  OrderBook orders;
  GiftCodeServer gifts;
  TelemetryLog telemetry;
};

// One question to a sign-in decider; whichever of an answer and the time-out comes first settles it.
struct LocalSdk::PendingChoice {
  SignInDecider::Request request;
  // Weak: a decider keeps the answer callback, which holds this choice.
  std::weak_ptr<SignInDecider> decider;
  std::chrono::steady_clock::time_point deadline;
  std::atomic<bool> settled{false};

  // True for the first caller only.
  bool Settle() { return !settled.exchange(true); }
  const std::string& MostRecent() const { return request.accounts.front().id; }
  // What the answer signs in: an offered account, a new guest (nullopt), or the most recent account for an id
  // that was not offered, so that no answer creates a named account.
  std::optional<std::string> Resolve(const std::optional<std::string>& answer) const {
    if (!answer) return std::nullopt;
    for (const auto& account : request.accounts) {
      if (account.id == *answer) return answer;
    }
    engine::Log::Warning("[VeltoSDK local] sign-in answer " + *answer + " was not offered; signing in " + MostRecent());
    return MostRecent();
  }
};

// The configuration with the console's overrides applied.
struct LocalSdk::Settings {
  std::shared_ptr<const SdkConfig> config;
  PurchaseOutcome purchaseOutcome = PurchaseOutcome::Approve;
  int storeLatencyMs = 0;    // milliseconds
  int billingLatencyMs = 0;  // milliseconds
  int redeemLatencyMs = 0;   // milliseconds
  int catalogStatus = 200;   // 0: no reply
  SignOutMode signOut = SignOutMode::Ok;
  bool restartAllowed = false;
  CloudUploadMode cloudUpload = CloudUploadMode::Ok;
};

std::shared_ptr<LocalSdk> LocalSdk::Active() {
  std::lock_guard lock(activeMutex);
  auto instance = activeInstance.lock();
  return instance && !instance->IsClosed() ? instance : nullptr;
}

// --- plumbing -------------------------------------------------------------------------------------------------

LocalSdk::Services& LocalSdk::Svc() const {
  std::lock_guard lock(mutex);
  if (!services) throw SdkError("the sdk is not initialized");
  return *services;
}

void LocalSdk::RequireInitialized() const { Svc(); }

LocalSdk::Settings LocalSdk::Current() const {
  Settings settings;
  {
    std::lock_guard lock(mutex);
    if (!config) throw SdkError("the sdk is not initialized");
    settings.config = config;
  }
  const SdkConfig& base = *settings.config;
  const auto overrides = SdkControls::Get();
  settings.purchaseOutcome = overrides.purchaseOutcome.value_or(base.purchaseOutcome);
  settings.storeLatencyMs = overrides.latencyMs.value_or(base.storeLatencyMs);
  settings.billingLatencyMs = overrides.latencyMs.value_or(base.billingLatencyMs);
  settings.redeemLatencyMs = overrides.redeemLatencyMs.value_or(base.redeemLatencyMs);
  settings.catalogStatus = overrides.catalogStatus.value_or(base.storeHttpStatus);
  settings.signOut = overrides.signOut.value_or(base.signOut);
  settings.restartAllowed = overrides.restartAllowed.value_or(base.restartAllowed);
  settings.cloudUpload = overrides.cloudUpload.value_or(CloudUploadMode::Ok);
  return settings;
}

void LocalSdk::Post(int delayMs, std::function<void(LocalSdk&)> task) {
  auto self = shared_from_this();
  // Under the same lock as Close, so no task can be queued after Close has dropped this instance's tasks.
  std::lock_guard lock(postMutex);
  if (IsClosed()) return;
  SdkWorker::Library().Post(
      [self, task = std::move(task)] {
        if (!self->IsClosed()) task(*self);
      },
      delayMs, workerOwner);
}

void LocalSdk::Emit(const char* name, Json payload) { events.Emit(name, payload); }

void LocalSdk::Progress(const char* stage, int percent) {
  Emit("BootstrapProgress", Json{{"stage", stage}, {"progress", percent}});
}

// --- start and sign-in ----------------------------------------------------------------------------------------

void LocalSdk::AttachHost(std::shared_ptr<engine::InteropObject> listener) {
  const auto proxy = engine::InteropValue(std::move(listener)).AsProxy(VeltoSdkPlatformBridge::EventListenerInterface);
  events.Attach(proxy);
}

void LocalSdk::Initialize(std::shared_ptr<engine::InteropObject> context, const std::string& configJson) {
  auto parsed = std::make_shared<const SdkConfig>(SdkConfig::Parse(configJson));
  if (!context) throw SdkError("initialize needs the app context");
  const std::string dataDir = context->Call("getDataDir").AsString();
  if (dataDir.empty()) throw SdkError("the app context has no data folder");

  std::shared_ptr<Services> created;
  {
    std::lock_guard lock(mutex);
    created = services;
  }
  if (!created) created = std::make_shared<Services>(std::filesystem::path(dataDir) / "sdk", events, snapshots);
  created->catalog.Seed(parsed->catalog);
  created->gifts.Seed(parsed->giftCodes);
  if (const int canceled = created->orders.CancelUndecided(); canceled > 0) {
    engine::Log::Info("[VeltoSDK local] canceled " + std::to_string(canceled) + " orders left without a decision");
  }
  {
    std::lock_guard lock(mutex);
    services = created;
    config = parsed;
    activity = std::move(context);
    if (!decider) decider = std::make_shared<AutoPurchaseDecider>();
    if (!signInDecider) signInDecider = std::make_shared<AutoSignInDecider>();
  }
  {
    std::lock_guard lock(activeMutex);
    activeInstance = weak_from_this();
  }
  Post(0, [](LocalSdk& sdk) { sdk.Emit("OnInitResult", Json{{"ok", true}, {"errorCode", ""}}); });
}

void LocalSdk::SetBuiltinUiFactory(DeciderFactory factory) {
  std::lock_guard lock(builtinUiMutex);
  builtinUiFactory = std::move(factory);
}

void LocalSdk::SetSignInUiFactory(SignInDeciderFactory factory) {
  std::lock_guard lock(builtinUiMutex);
  signInUiFactory = std::move(factory);
}

bool LocalSdk::InstallBuiltinUi() {
  RequireInitialized();
  DeciderFactory purchaseUi;
  SignInDeciderFactory signInUi;
  {
    std::lock_guard lock(builtinUiMutex);
    purchaseUi = builtinUiFactory;
    signInUi = signInUiFactory;
  }
  if (engine::Application::IsHeadless()) return true;
  if (purchaseUi) SetPurchaseDecider(purchaseUi());
  if (signInUi) SetSignInDecider(signInUi());
  return true;
}

void LocalSdk::SetPurchaseDecider(std::shared_ptr<PurchaseDecider> value) {
  std::lock_guard lock(mutex);
  decider = value ? std::move(value) : std::make_shared<AutoPurchaseDecider>();
}

void LocalSdk::SetSignInDecider(std::shared_ptr<SignInDecider> value, std::chrono::milliseconds timeout) {
  std::lock_guard lock(mutex);
  signInDecider = value ? std::move(value) : std::make_shared<AutoSignInDecider>();
  signInTimeout = timeout;
}

std::shared_ptr<SignInDecider> LocalSdk::CurrentSignInDecider() const {
  std::lock_guard lock(mutex);
  return signInDecider;
}

std::vector<SignInDecider::Account> LocalSdk::KnownAccounts() const {
  return Svc().accounts.Known(MaxOfferedAccounts);
}

bool LocalSdk::OfferAccounts(std::shared_ptr<SignInDecider> asked) {
  if (!asked || KnownAccounts().empty()) return false;
  Post(0, [asked](LocalSdk& sdk) {
    try {
      sdk.Ask(asked, sdk.KnownAccounts());
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("[VeltoSDK local] cannot offer the accounts: ") + error.what());
    }
  });
  return true;
}

void LocalSdk::Bootstrap() {
  RequireInitialized();
  Post(0, [](LocalSdk& sdk) {
    sdk.Progress("init", 10);
    sdk.SignInOrAsk();
  });
}

void LocalSdk::LoginInteractive() {
  if (IsSignedIn()) return;
  Post(0, [](LocalSdk& sdk) { sdk.SignInOrAsk(); });
}

void LocalSdk::SignInOrAsk() {
  std::vector<SignInDecider::Account> offer;
  try {
    offer = Svc().accounts.ChoiceOffer(MaxOfferedAccounts);
  } catch (const std::exception& error) {
    SignInFailed(error);
    return;
  }
  if (offer.empty()) {
    RunSignIn([](AccountDirectory& accounts) { return accounts.SignInLastOrGuest(); });
  } else {
    Ask(CurrentSignInDecider(), std::move(offer));
  }
}

// Worker thread. The decider may answer from any thread and at any time; the sign-in itself runs back here.
void LocalSdk::Ask(const std::shared_ptr<SignInDecider>& asked, std::vector<SignInDecider::Account> offer) {
  if (offer.empty()) return;
  if (choosing.exchange(true)) {
    engine::Log::Info("[VeltoSDK local] a sign-in choice is open already; its answer signs in");
    return;
  }
  auto choice = std::make_shared<PendingChoice>();
  choice->request = SignInDecider::Request{++lastChoiceId, std::move(offer)};
  choice->decider = asked;
  {
    std::lock_guard lock(mutex);
    choice->deadline = std::chrono::steady_clock::now() + signInTimeout;
  }
  std::weak_ptr<LocalSdk> weak = weak_from_this();
  try {
    asked->Decide(choice->request, [weak, choice](std::optional<std::string> answer) {
      if (!choice->Settle()) {
        engine::Log::Warning("[VeltoSDK local] a sign-in answer after the first was ignored");
        return;
      }
      const auto chosen = choice->Resolve(answer);
      if (auto self = weak.lock()) self->Post(0, [chosen](LocalSdk& sdk) { sdk.SignInChosen(chosen); });
    });
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("[VeltoSDK local] the sign-in decider failed: ") + error.what());
    if (choice->Settle()) SignInChosen(choice->MostRecent());
    return;
  }
  WatchChoice(choice);
}

// Polls rather than posting one task at the deadline, so an answered choice leaves no long task queued.
void LocalSdk::WatchChoice(const std::shared_ptr<PendingChoice>& choice) {
  if (choice->settled) return;
  const auto left = choice->deadline - std::chrono::steady_clock::now();
  if (left > std::chrono::steady_clock::duration::zero()) {
    const auto wait = std::min(ChoicePoll, std::chrono::ceil<std::chrono::milliseconds>(left));
    Post(static_cast<int>(wait.count()), [choice](LocalSdk& sdk) { sdk.WatchChoice(choice); });
    return;
  }
  if (!choice->Settle()) return;
  engine::Log::Warning("[VeltoSDK local] no sign-in answer in time; signing in " + choice->MostRecent());
  if (const auto decider = choice->decider.lock()) decider->Withdraw(choice->request.id);
  SignInChosen(choice->MostRecent());
}

void LocalSdk::SignInChosen(const std::optional<std::string>& accountId) {
  choosing = false;
  if (!accountId) {
    RunSignIn([](AccountDirectory& accounts) { return accounts.SignInGuest(); });
  } else if (Svc().accounts.Current() != accountId) {
    RunSignIn([&accountId](AccountDirectory& accounts) { return accounts.SignInAs(*accountId); });
  }
}

bool LocalSdk::SwitchAccount(const std::string& accountId) {
  RequireInitialized();
  if (!AccountDirectory::IsValidAccountId(accountId)) throw SdkError("invalid account id");
  const bool signedInNow = Svc().accounts.Current() == accountId;
  // Decided when it runs, behind the sign-ins queued before it (an earlier switch, a chooser's pick): checked
  // now, a switch back to the account signed in at the call would be dropped and the player left on the other.
  Post(0, [accountId](LocalSdk& sdk) {
    if (sdk.Svc().accounts.Current() == accountId) return;
    sdk.RunSignIn([&accountId](AccountDirectory& accounts) { return accounts.SignInAs(accountId); });
  });
  return !signedInNow;
}

void LocalSdk::RunSignIn(const std::function<AccountDirectory::SignIn(AccountDirectory&)>& signIn) {
  try {
    SignInSequence(signIn);
  } catch (const std::exception& error) {
    SignInFailed(error);
  }
}

// The host waits for BootstrapReady or BootstrapBlocked; a failure must end the wait, not leave it open.
void LocalSdk::SignInFailed(const std::exception& error) {
  engine::Log::Error(std::string("[VeltoSDK local] sign-in failed: ") + error.what());
  Emit("BootstrapBlocked", Json{{"errorCode", "AUTH_SERVER"}, {"retryable", true}});
}

// Sign-in, cloud restore, BootstrapReady, then orders still owed to the account. A restore that failed before
// the host knew the account is tried once more after BootstrapReady, which says so ("cloudRestoreFollows"): the
// host handles that event before the retry's requests reach its main thread, as both travel through the same
// queue, and holds the game's start until the retry has answered.
void LocalSdk::SignInSequence(const std::function<AccountDirectory::SignIn(AccountDirectory&)>& signIn) {
  Services& s = Svc();
  UploadOwedByOutgoingAccount();
  Progress("session", 30);
  const AccountDirectory::SignIn result = signIn(s.accounts);
  Emit("LoginStateChanged", Json{{"signedIn", true}, {"userId", result.accountId}, {"isNewUser", result.isNewUser}});
  const bool cloudEnabled = Current().config->cloudEnabled;
  // A sign-out comes on the caller's thread, and the host may drop this instance for a new one (a logout
  // rebuild), while this sign-in runs: what is left of it would act for an account that has gone (a Ready
  // naming nobody, a restore into the next account's start).
  const auto stillSignedIn = [this, &s, &result] { return !IsClosed() && s.accounts.Current() == result.accountId; };
  Progress("cloud", 60);
  const bool restoreFailed = cloudEnabled && s.cloud.Restore(result.accountId) == CloudSaves::RestoreResult::Failed;
  if (stillSignedIn()) {
    Progress("ready", 100);
    Emit("BootstrapReady", Json{{"isNewUser", result.isNewUser}, {"cloudRestoreFollows", restoreFailed}});
  }
  // A new account goes into the database file itself, so that losing the journal cannot lose it; after the
  // event, so the sync does not hold the start up.
  if (result.isNewUser) s.db.Checkpoint();
  // Only this worker signs accounts in and a close is for good, so once gone the account stays gone.
  if (restoreFailed && stillSignedIn()) s.cloud.Restore(result.accountId);
  if (!stillSignedIn()) return SignInOvertaken();
  DeliverUndelivered(result.accountId);
  if (cloudEnabled && s.cloud.IsDirty(result.accountId)) ScheduleUpload();
}

void LocalSdk::SignInOvertaken() {
  engine::Log::Info("[VeltoSDK local] the sign-in that was running was ended by a sign-out or a restart of the "
                    "library; its remaining steps are dropped");
}

// A switch leaves the outgoing account's newest save only in the host's archive, which keeps a few accounts:
// a save still owed to the cloud goes up first, as a sign-out's does, while the host still holds it as active.
void LocalSdk::UploadOwedByOutgoingAccount() {
  Services& s = Svc();
  const auto outgoing = s.accounts.Current();
  if (outgoing && Current().config->cloudEnabled && s.cloud.IsDirty(*outgoing)) {
    s.cloud.Upload(*outgoing, Current().cloudUpload);
  }
}

void LocalSdk::AcceptLegalDocuments() {
  Svc().db.SetMeta("termsAccepted", "1");
  Post(0, [](LocalSdk& sdk) { sdk.Emit("TermsAccepted", Json::object()); });
}

bool LocalSdk::IsSignedIn() const { return Svc().accounts.Current().has_value(); }

std::string LocalSdk::UserId() const { return Svc().accounts.Current().value_or(""); }

std::string LocalSdk::DisplayName() const { return Svc().accounts.DisplayName(); }

bool LocalSdk::SignOut() {
  Services& s = Svc();
  const SignOutMode mode = Current().signOut;
  if (mode == SignOutMode::Fail || !IsSignedIn()) return false;
  s.accounts.SignOut();
  Post(0, [](LocalSdk& sdk) { sdk.Emit("LoginStateChanged", Json{{"signedIn", false}, {"userId", ""}}); });
  return mode == SignOutMode::Ok;
}

bool LocalSdk::RestartApplication() {
  if (!Current().restartAllowed) return false;
  std::shared_ptr<engine::InteropObject> context;
  {
    std::lock_guard lock(mutex);
    context = activity;
  }
  return context && context->Call("requestRestart").AsBool();
}

bool LocalSdk::SignOutAndRestart() { return SignOut() && RestartApplication(); }

void LocalSdk::RequestBootstrapExit(const std::string& reason) {
  RequireInitialized();
  Post(0, [reason](LocalSdk& sdk) { sdk.Emit("BootstrapExitRequested", Json{{"reason", reason}}); });
}

// --- billing --------------------------------------------------------------------------------------------------

bool LocalSdk::CanUsePayments() { return Current().config->billingEnabled && IsSignedIn(); }

void LocalSdk::StartPurchase(const std::string& productId) {
  StartConsumablePurchase(productId, engine::Guid::NewHex32());
}

bool LocalSdk::StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId) {
  Services& s = Svc();
  const Settings settings = Current();
  const auto account = s.accounts.Current();
  if (!settings.config->billingEnabled || !account || clientPurchaseId.empty()) return false;
  if (!s.catalog.SellableProduct(productId)) return false;
  const auto order = s.orders.Open(*account, productId, clientPurchaseId);
  if (!order) return false;
  Post(settings.billingLatencyMs, [order = *order](LocalSdk& sdk) { sdk.AskForPayment(order); });
  return true;
}

void LocalSdk::AskForPayment(const OrderBook::Order& order) {
  Emit("PurchaseStarted", OrderPayload(order));
  std::shared_ptr<PurchaseDecider> current;
  {
    std::lock_guard lock(mutex);
    current = decider;
  }
  const auto product = Svc().catalog.SellableProduct(order.productId);
  Emit("PaymentUiStateChanged", Json{{"state", "shown"}, {"productId", order.productId}});
  engine::Log::Info("[VeltoSDK local] payment asked: product=" + order.productId);
  std::weak_ptr<LocalSdk> weak = weak_from_this();
  current->Decide(PurchaseDecider::Request{order.orderId, order.productId, LocalizedPrice(order.productId).value_or(""),
                                           ProductText(product, "title")},
                  [weak, orderId = order.orderId](bool paid) {
                    if (auto self = weak.lock()) {
                      self->Post(0, [orderId, paid](LocalSdk& sdk) { sdk.ApplyDecision(orderId, paid); });
                    }
                  });
}

void LocalSdk::ApplyDecision(const std::string& orderId, bool paid) {
  Services& s = Svc();
  const Settings settings = Current();
  const auto order = s.orders.Find(orderId);
  if (!order || order->state != "awaiting_decision") return;
  Emit("PaymentUiStateChanged", Json{{"state", "closed"}, {"productId", order->productId}});
  switch (paid ? settings.purchaseOutcome : PurchaseOutcome::Cancel) {
    case PurchaseOutcome::Approve:
      if (const auto verified = s.orders.Verify(orderId)) DeliverIfSignedIn(*verified);
      break;
    case PurchaseOutcome::Pending: {
      const int wait = settings.config->pendingVerifyMs;
      if (!s.orders.MarkPending(orderId, engine::Clock::UtcNowMs() + wait)) break;
      Emit("PurchasePending", OrderPayload(*order));
      Post(wait, [orderId](LocalSdk& sdk) { sdk.VerifyPending(orderId); });
      break;
    }
    case PurchaseOutcome::Cancel:
      if (!s.orders.Move(orderId, "awaiting_decision", "canceled")) break;
      Emit("PurchaseCanceled", OrderPayload(*order, "USER_CANCELED"));
      break;
    case PurchaseOutcome::Fail:
      if (!s.orders.Move(orderId, "awaiting_decision", "failed")) break;
      Emit("PurchaseStartFailed", OrderPayload(*order, settings.config->failErrorCode));
      break;
  }
}

void LocalSdk::VerifyPending(const std::string& orderId) {
  if (const auto verified = Svc().orders.Verify(orderId)) DeliverIfSignedIn(*verified);
}

// A verification is handed only to its own account: the host would refuse it for anyone else, and the order
// then stays owed until that account signs in again.
void LocalSdk::DeliverIfSignedIn(const OrderBook::Order& order) {
  if (Svc().accounts.Current() != order.accountId) return;
  Emit("PurchaseVerified", Json{{"transactionKey", order.transactionKey},
                                {"productId", order.productId},
                                {"clientPurchaseId", order.clientPurchaseId},
                                {"rewardJson", order.rewardJson}});
}

void LocalSdk::DeliverUndelivered(const std::string& accountId) {
  const std::int64_t now = engine::Clock::UtcNowMs();
  for (const Json& result : Svc().gifts.Owed(accountId)) Emit("RedeemResult", result);
  for (const auto& order : Svc().orders.Undelivered(accountId)) {
    if (order.state == "verified") {
      DeliverIfSignedIn(order);
    } else if (order.verifyAtMs <= now) {
      VerifyPending(order.orderId);
    } else {
      Post(static_cast<int>(order.verifyAtMs - now),
           [orderId = order.orderId](LocalSdk& sdk) { sdk.VerifyPending(orderId); });
    }
  }
}

void LocalSdk::RegisterConsumableProducts(const std::string& productsJson) {
  RequireInitialized();
  const Json products = Json::parse(productsJson, nullptr, false);
  if (!products.is_array()) throw SdkError("registerConsumableProducts: products must be a JSON array");
  for (const Json& id : products) {
    if (!id.is_string()) throw SdkError("registerConsumableProducts: product ids must be strings");
  }
  engine::Log::Info("[VeltoSDK local] registered " + std::to_string(products.size()) + " consumable products");
}

std::optional<std::string> LocalSdk::LocalizedPrice(const std::string& productId) {
  const auto product = Svc().catalog.SellableProduct(productId);
  if (!product) return std::nullopt;
  const auto price = product->find("priceUsd");
  if (price == product->end() || !price->is_string()) return std::nullopt;
  return "$" + price->get<std::string>();
}

void LocalSdk::FinishPurchase(const std::string& transactionKey, bool localHandled) {
  RequireInitialized();
  Post(0, [transactionKey, localHandled](LocalSdk& sdk) {
    const auto order = sdk.Svc().orders.Finish(transactionKey, localHandled);
    Json payload{{"transactionKey", transactionKey}, {"finalizationState", FinalizationState(order)}};
    if (order) payload.update(OrderPayload(*order));
    sdk.Emit("PurchaseFinished", payload);
  });
}

// --- cloud ----------------------------------------------------------------------------------------------------

void LocalSdk::SetSnapshotProvider(std::shared_ptr<engine::InteropObject> provider) {
  const auto proxy = engine::InteropValue(std::move(provider)).AsProxy(VeltoSdkPlatformBridge::SnapshotProviderInterface);
  snapshots.Set(proxy);
}

void LocalSdk::MarkCloudDirty(const std::string& reason) {
  (void)reason;
  Services& s = Svc();
  const auto account = s.accounts.Current();
  if (!Current().config->cloudEnabled || !account) return;
  s.cloud.MarkDirty(*account);
  ScheduleUpload();
}

// Marks within one debounce window share one upload, due a fixed time after the first mark.
void LocalSdk::ScheduleUpload() {
  if (uploadScheduled.exchange(true)) return;
  Post(Current().config->cloudDebounceMs, [](LocalSdk& sdk) {
    sdk.uploadScheduled = false;
    Services& s = sdk.Svc();
    const auto account = s.accounts.Current();
    if (account && s.cloud.IsDirty(*account)) s.cloud.Upload(*account, sdk.Current().cloudUpload);
  });
}

void LocalSdk::SaveCloudNow(const std::string& reason) {
  (void)reason;
  if (!Current().config->cloudEnabled) return;
  Post(0, [](LocalSdk& sdk) {
    Services& s = sdk.Svc();
    if (const auto account = s.accounts.Current()) s.cloud.Upload(*account, sdk.Current().cloudUpload);
  });
}

bool LocalSdk::CheckpointCloudLocal() {
  Services& s = Svc();
  const auto account = s.accounts.Current();
  return account && snapshots.IsSet() && s.cloud.Checkpoint(*account);
}

std::optional<std::string> LocalSdk::CachedRemoteSnapshot() {
  Services& s = Svc();
  const auto account = s.accounts.Current();
  if (!account) return std::nullopt;
  const auto latest = s.cloud.Latest(*account);
  if (!latest) return std::nullopt;
  return latest->data;
}

// --- gift codes, catalog, telemetry ---------------------------------------------------------------------------

void LocalSdk::RedeemCode(const std::string& code) {
  const std::string account = UserId();  // the session the request is made under
  const int latency = Current().redeemLatencyMs;
  Post(0, [account, code, latency](LocalSdk& sdk) {
    sdk.Emit("RedeemStateChanged", Json{{"state", "submitted"}});
    sdk.Post(latency, [account, code](LocalSdk& later) {
      later.Emit("RedeemResult", later.Svc().gifts.Redeem(account, code, engine::Clock::UtcNowMs()));
    });
  });
}

void LocalSdk::AcknowledgeRedemption(const std::string& transactionKey) {
  RequireInitialized();
  Post(0, [transactionKey](LocalSdk& sdk) { sdk.Svc().gifts.Acknowledge(transactionKey); });
}

void LocalSdk::RequestStoreCatalog(const std::string& requestId, std::shared_ptr<engine::InteropObject> callback) {
  RequireInitialized();
  const auto proxy =
      engine::InteropValue(std::move(callback)).AsProxy(VeltoSdkPlatformBridge::StoreCatalogCallbackInterface);
  const Settings settings = Current();
  Post(settings.storeLatencyMs, [requestId, proxy](LocalSdk& sdk) {
    const int status = sdk.Current().catalogStatus;
    if (status == 0) {
      engine::Log::Warning("[VeltoSDK local] store catalog reply withheld (timeout injected)");
      return;
    }
    try {
      proxy->Call("onStoreCatalogResult", {requestId, sdk.Svc().catalog.Envelope(status)});
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("[VeltoSDK local] store catalog callback failed: ") + error.what());
    }
    sdk.Emit("StoreCatalogResult", Json{{"requestId", requestId}, {"httpStatus", status}});
  });
}

void LocalSdk::TrackEvent(const std::string& name, const std::string& propertiesJson) {
  if (!Current().config->telemetryEnabled) return;
  const std::string account = UserId();
  Post(0, [account, name, propertiesJson](LocalSdk& sdk) {
    if (sdk.Svc().telemetry.Track(account, name, propertiesJson)) sdk.FlushTelemetry();
  });
}

void LocalSdk::FlushTelemetry() {
  RequireInitialized();
  Post(0, [](LocalSdk& sdk) {
    const int written = sdk.Svc().telemetry.Flush();
    sdk.Emit("TelemetryStateChanged", Json{{"state", written >= 0 ? "flushed" : "failed"}, {"count", written}});
  });
}

void LocalSdk::OnHostResume() { RequireInitialized(); }
void LocalSdk::OnHostPause() { FlushTelemetry(); }
void LocalSdk::OnHostStop() { FlushTelemetry(); }
// The sink is released before the last flush is queued, and that flush announces nothing: the worker may run it
// at once, and the host's dispatcher is gone (a host that attaches meanwhile must not hear it either).
void LocalSdk::OnHostDestroy() {
  RequireInitialized();
  events.Release();
  Post(0, [](LocalSdk& sdk) { sdk.Svc().telemetry.Flush(); });
}

// --- console and life -----------------------------------------------------------------------------------------

Json LocalSdk::State() {
  std::shared_ptr<Services> s;
  {
    std::lock_guard lock(mutex);
    s = services;
  }
  if (!s) return Json{{"initialized", false}};
  const auto account = s->accounts.Current();
  const std::string id = account.value_or("");
  const auto latest = account ? s->cloud.Latest(id) : std::nullopt;
  return Json{{"initialized", true},
              {"signedIn", account.has_value()},
              {"account", id},
              {"openOrders", account ? s->orders.OpenCount(id) : 0},
              {"cloudRevision", latest ? latest->revision : 0},
              {"cloudDirty", account && s->cloud.IsDirty(id)},
              {"catalogRevision", s->catalog.Revision()}};
}

void LocalSdk::PrepareForExit() {
  std::shared_ptr<Services> s;
  {
    std::lock_guard lock(mutex);
    s = services;
  }
  if (s) s->db.KeepJournalAtClose();
}

void LocalSdk::Close() {
  {
    std::lock_guard lock(postMutex);
    closed = true;
    SdkWorker::Library().Drop(workerOwner);
  }
  // The host has moved on to a new instance: a task still running here must not speak to it.
  events.Release();
  std::lock_guard lock(activeMutex);
  if (activeInstance.lock().get() == this) activeInstance.reset();
}

}  // namespace velto_local
