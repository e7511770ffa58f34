// Exactly-once money under kills. Random sequences of purchases, verifications, duplicate deliveries and
// restarts, with the process killed at the four points of a grant: after the intent is written, after the
// ledger is updated (the grant's write never lands), after the document is stored, and after the order is
// finished. A kill cuts the process off: from that moment no file operation lands and the platform hears
// nothing. After a restart the platform delivers every verified order that was not finished again. Every
// verified order must end granted exactly once, the balance must always agree with the ledger, and no order
// may be finished before its grant is on disk.
//
// Gift codes the same way, killed all over the redeem window: after the server accepted the code (its result
// never reaches the game), at one of the writes of receipt, grant and receipt state, after the grant is stored
// and after the result is acknowledged. The platform delivers every result not acknowledged again at the next
// start. Every accepted redemption must end granted exactly once, and none acknowledged before its receipt or
// grant is on disk.
#include <gtest/gtest.h>
#include <array>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/platform/InteropRegistry.h"
#include "engine/platform/InteropValue.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/engine/platform/MemoryDir.h"
#include "tests/engine/platform/SoakScale.h"
#include "tests/online/host/VeltoSdkStoreTestHost.h"

namespace Brambly::Sdk {
namespace {

using engine::InteropArgs;
using engine::InteropValue;
using engine::PreferenceStore;
using Json = nlohmann::ordered_json;

// Finished: at the order's finish or the redemption's acknowledgement. Accepted: the server took the code.
enum class Kill { None, IntentWritten, LedgerUpdated, DocumentStored, Finished, Accepted };

struct Order {
  std::string clientId;
  std::string tx;
  std::int64_t reward = 0;
  bool verified = false;  // the platform took the payment and delivers the verification until finished
  bool finished = false;
};

struct Redemption {
  std::string tx;
  std::int64_t reward = 0;
  bool acknowledged = false;  // until then the platform delivers the result at every start
};

// The platform's side: its order book, and the kill switch that cuts the process off.
struct Platform {
  std::atomic<bool> dead{false};
  std::atomic<Kill> armed{Kill::None};  // file operations may come from the store's checkpoint thread
  std::atomic<int> writesUntilKill{0};  // LedgerUpdated: the file write that never lands
  std::vector<Order> orders;
  std::vector<Redemption> redemptions;  // accepted by the server
  std::vector<std::string> violations;
  std::array<std::atomic<int>, 6> kills{};  // by kill point

  void KillNow(Kill at) {
    dead = true;
    armed = Kill::None;
    ++kills[static_cast<std::size_t>(at)];
  }
  Order* Find(const std::string& tx) {
    for (Order& order : orders) {
      if (order.tx == tx) return &order;
    }
    return nullptr;
  }
  Redemption* FindRedemption(const std::string& tx) {
    for (Redemption& redemption : redemptions) {
      if (redemption.tx == tx) return &redemption;
    }
    return nullptr;
  }
  int TotalKills() const {
    int total = 0;
    for (const auto& count : kills) total += count;
    return total;
  }
};

// The transaction keys the stored document lists as granted, read from the store's committed state.
std::multiset<std::string> GrantedOnDisk() {
  std::multiset<std::string> keys;
  const auto root = VeltoSdkSaveData::ParseObject(PreferenceStore::Instance().GetString(VeltoSdkSaveData::PrefsKey));
  if (!root) return keys;
  for (const Json& key : VeltoSdkSaveData::GetArray(*root, VeltoSdkWallet::KeyProcessedTx)) keys.insert(key.get<std::string>());
  return keys;
}

bool ReceiptOnDisk(const std::string& tx) {
  const auto root = VeltoSdkSaveData::ParseObject(PreferenceStore::Instance().GetString(VeltoSdkSaveData::PrefsKey));
  const Json* receipts = root ? VeltoSdkSaveData::GetObject(*root, VeltoSdkWallet::KeyRedeemReceipts) : nullptr;
  return receipts && receipts->contains(tx);
}

std::int64_t BalanceOnDisk() {
  const auto root = VeltoSdkSaveData::ParseObject(PreferenceStore::Instance().GetString(VeltoSdkSaveData::PrefsKey));
  return root ? VeltoSdkSaveData::GetLong(*root, "PlayerToken", 0) : 0;
}

class KillablePlatform : public engine::InteropObject {
 public:
  explicit KillablePlatform(std::shared_ptr<Platform> shared, std::mt19937* random)
      : InteropObject(VeltoSDK::VeltoSdkClient::BridgeClass), platform(std::move(shared)) {
    for (const char* name : {"markCloudDirty", "saveCloudNow"}) Define(name, 1, [](InteropArgs) { return InteropValue(); });
    Define("attachHost", 1, [](InteropArgs) { return InteropValue(); });
    Define("initialize", 2, [](InteropArgs) { return InteropValue(); });
    Define("trackEvent", 2, [](InteropArgs) { return InteropValue(); });
    Define("getUserId", 0, [](InteropArgs) { return InteropValue(std::string("account-a")); });
    Define("canUsePayments", 0, [](InteropArgs) { return InteropValue(true); });
    Define("startConsumablePurchase", 2, [this, random](InteropArgs args) {
      if (platform->dead) return InteropValue(false);
      const bool killed = platform->armed == Kill::IntentWritten;
      // Killed before or after the platform took the order: both leave a pending intent behind.
      if (!killed || (*random)() % 2 == 0) {
        Order order;
        order.clientId = args[1].AsString();
        order.tx = "vt_tx_" + std::to_string(platform->orders.size());
        order.reward = pendingReward;
        platform->orders.push_back(order);
      }
      if (killed) platform->KillNow(Kill::IntentWritten);
      return InteropValue(true);
    });
    Define("finishPurchase", 2, [this](InteropArgs args) {
      if (platform->dead) return InteropValue();
      const std::string tx = args[0].AsString();
      if (!args[1].AsBool()) platform->violations.push_back(tx + " finished as not delivered");
      if (GrantedOnDisk().count(tx) == 0) platform->violations.push_back(tx + " finished before its grant was stored");
      if (Order* order = platform->Find(tx)) order->finished = true;
      if (platform->armed == Kill::Finished) platform->KillNow(Kill::Finished);
      return InteropValue();
    });
    // The server accepts every code under a new transaction key; the test hands its result over.
    Define("redeemCode", 1, [this](InteropArgs) {
      if (platform->dead) return InteropValue();
      platform->redemptions.push_back({"vt_gift_" + std::to_string(platform->redemptions.size()), pendingReward});
      if (platform->armed == Kill::Accepted) platform->KillNow(Kill::Accepted);
      return InteropValue();
    });
    Define("acknowledgeRedemption", 1, [this](InteropArgs args) {
      if (platform->dead) return InteropValue();
      const std::string tx = args[0].AsString();
      if (GrantedOnDisk().count(tx) == 0 && !ReceiptOnDisk(tx)) {
        platform->violations.push_back(tx + " acknowledged before its receipt was stored");
      }
      if (Redemption* redemption = platform->FindRedemption(tx)) redemption->acknowledged = true;
      if (platform->armed == Kill::Finished) platform->KillNow(Kill::Finished);
      return InteropValue();
    });
  }

  static inline std::int64_t pendingReward = 0;  // the reward of the purchase or code being started

 private:
  std::shared_ptr<Platform> platform;
};

class ExactlyOnceUnderKills : public testing::StoreHostFixture {
 protected:
  // The thousands of restarts do not wait for fsyncs.
  engine::EngineOptions Options() override {
    engine::EngineOptions options = StoreHostFixture::Options();
    options.dataDir = memory.Path();
    return options;
  }

  void RegisterPlatform() override {
    const std::shared_ptr<Platform> shared = state;
    std::mt19937* randomness = &random;
    engine::InteropRegistry::Register(VeltoSDK::VeltoSdkClient::BridgeClass, [shared, randomness] {
      return std::make_shared<KillablePlatform>(shared, randomness);
    });
  }

  void SetUp() override {
    StoreHostFixture::SetUp();
    storeFile = PreferenceStore::Instance().File();
    // While dead, and from the chosen write of a grant on, nothing reaches the files.
    const std::shared_ptr<Platform> shared = state;
    PreferenceStore::SetStorageFaultPlan([shared](PreferenceStore::StorageStep step) {
      if (!shared->dead && step == PreferenceStore::StorageStep::Write && shared->writesUntilKill > 0 &&
          --shared->writesUntilKill == 0)
        shared->KillNow(Kill::LedgerUpdated);
      return shared->dead ? PreferenceStore::StorageFault::IoError : PreferenceStore::StorageFault::None;
    });
    VeltoSdkWallet::WalletChanged.Subscribe([shared] {
      if (shared->armed == Kill::DocumentStored && !shared->dead) shared->KillNow(Kill::DocumentStored);
    });
    VeltoSdkPurchaseService::Initialize();
    VeltoSdkGiftCodeService::AttachRunner(runner);
    VeltoSdkGiftCodeService::Initialize();
  }

  void TearDown() override {
    PreferenceStore::SetStorageFaultPlan(nullptr);
    StoreHostFixture::TearDown();
  }

  // The process ends (killed or not) and starts again from its files.
  void Restart() {
    VeltoSdkPurchaseService::Shutdown();
    VeltoSdkGiftCodeService::Shutdown();
    VeltoSdkGiftCodeService::ResetSessionState();
    NewGamesPlayersPrefsManagers::ResetInstance();
    VeltoSdkSaveData::ClearCachedManager();
    RunFrames(1);
    PreferenceStore::Close();  // a dead process leaves its files as they are: its last writes fail too
    state->dead = false;
    state->armed = Kill::None;
    state->writesUntilKill = 0;
    PreferenceStore::Open(storeFile);
    VeltoSdkPurchaseService::Initialize();
    VeltoSdkGiftCodeService::Initialize();
    CheckLedgerAgreesWithBalance();
  }

  void CheckLedgerAgreesWithBalance() {
    std::int64_t expected = 0;
    const std::multiset<std::string> granted = GrantedOnDisk();
    for (const Order& order : state->orders) {
      ASSERT_LE(granted.count(order.tx), 1u) << order.tx << " granted twice";
      if (granted.count(order.tx)) {
        ASSERT_TRUE(order.verified) << order.tx << " granted without a verification";
        expected += order.reward;
      }
    }
    for (const Redemption& redemption : state->redemptions) {
      ASSERT_LE(granted.count(redemption.tx), 1u) << redemption.tx << " granted twice";
      if (granted.count(redemption.tx)) expected += redemption.reward;
    }
    ASSERT_EQ(BalanceOnDisk(), expected) << "the balance and the ledger disagree";
  }

  void Buy(Kill kill) {
    if (VeltoSdkPurchaseService::IsBusy()) return;
    VeltoSdkStoreEntry entry;
    entry.ProductId = "gems";
    entry.PriceUsd = "0.99";
    KillablePlatform::pendingReward = std::uniform_int_distribution<std::int64_t>(1, 500)(random);
    entry.Rewards = {{1, KillablePlatform::pendingReward}};
    state->armed = kill;
    VeltoSdkPurchaseService::BeginPurchase(&entry);
  }

  void Deliver(const Order& order, Kill kill) {
    DeliverArmed("PurchaseVerified",
                 Json({{"transactionKey", order.tx}, {"productId", "gems"}, {"rewardJson", ""},
                       {"clientPurchaseId", order.clientId}}),
                 kill);
  }

  // The server's result of an accepted code; `redelivered` at a start, for a result never acknowledged.
  void Deliver(const Redemption& redemption, Kill kill, bool redelivered) {
    Json result{{"ok", true},
                {"errorCode", ""},
                {"message", ""},
                {"transactionKey", redemption.tx},
                {"rewardJson", "{\"1\":" + std::to_string(redemption.reward) + "}"},
                {"accountId", "account-a"}};
    if (redelivered) result["redelivered"] = true;
    DeliverArmed("RedeemResult", result, kill);
  }

  // LedgerUpdated kills at one of the first three file writes the delivery makes.
  void DeliverArmed(const std::string& eventName, const Json& payload, Kill kill) {
    state->armed = kill;
    if (kill == Kill::LedgerUpdated) state->writesUntilKill = std::uniform_int_distribution<int>(1, 3)(random);
    StoreHostFixture::Deliver(eventName, payload.dump());
    // A kill point the delivery did not reach is not carried over to whatever comes next.
    state->armed = Kill::None;
    state->writesUntilKill = 0;
    ClearToasts();  // thousands of them would only be laid out every frame
    log.Clear();
  }

  Kill AnyKill() {
    static const Kill kills[] = {Kill::None, Kill::None, Kill::LedgerUpdated, Kill::DocumentStored, Kill::Finished};
    return kills[std::uniform_int_distribution<int>(0, 4)(random)];
  }

  // After a restart: game data loads (sometimes after the platform already delivered, so the verifications
  // wait in the queue), and the platform delivers every verified order it has not seen finished.
  void StartAndRedeliver(bool withKills) {
    const bool queueFirst = random() % 3 == 0;
    if (!queueFirst) LoadGameData();
    for (std::size_t i = 0; i < state->orders.size() && !state->dead; ++i) {
      if (state->orders[i].verified && !state->orders[i].finished) Deliver(state->orders[i], withKills ? AnyKill() : Kill::None);
    }
    if (queueFirst && !state->dead) {
      LoadGameData();
      VeltoSdkPurchaseService::FlushPendingVerified();
    }
  }

  // Game data loads as the game does it: its first-start seeding, then the receipts still pending.
  static void LoadGameDataAndRecover() {
    LoadGameData();
    NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::FirstLogin, 0);
    VeltoSdkGiftCodeService::RecoverPendingReceipts();
  }

  void Claim(Kill acceptKill) {
    KillablePlatform::pendingReward = std::uniform_int_distribution<std::int64_t>(1, 500)(random);
    state->armed = acceptKill;
    const bool sent = VeltoSdkGiftCodeService::Submit("GIFT");
    state->armed = Kill::None;
    if (sent && !state->dead) Deliver(state->redemptions.back(), AnyKill(), false);
  }

  // After a restart, as for orders: every result not acknowledged comes again, before or after game data.
  void StartAndRedeliverGifts(bool withKills) {
    const bool queueFirst = random() % 3 == 0;
    if (!queueFirst) LoadGameDataAndRecover();
    for (std::size_t i = 0; i < state->redemptions.size() && !state->dead; ++i) {
      if (!state->redemptions[i].acknowledged) Deliver(state->redemptions[i], withKills ? AnyKill() : Kill::None, true);
    }
    if (queueFirst && !state->dead) LoadGameDataAndRecover();
  }

  bool Unacknowledged() const {
    for (const Redemption& redemption : state->redemptions) {
      if (!redemption.acknowledged) return true;
    }
    return false;
  }

  void RunGiftSequence(unsigned seed, int steps) {
    random.seed(seed);
    LoadGameDataAndRecover();  // the game has started: results are granted at once
    std::ostringstream history;
    history << "seed " << seed << ":";
    for (int step = 0; step < steps; ++step) {
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      if (kind <= 5) {
        const Kill kill = random() % 4 == 0 ? Kill::Accepted : Kill::None;
        history << (kill == Kill::None ? " claim" : " claim+kill");
        Claim(kill);
      } else if (kind <= 7) {
        std::vector<const Redemption*> acknowledged;
        for (const Redemption& redemption : state->redemptions) {
          if (redemption.acknowledged) acknowledged.push_back(&redemption);
        }
        if (acknowledged.empty()) continue;
        const Redemption& again = *acknowledged[random() % acknowledged.size()];
        history << " again(" << again.tx << ")";
        Deliver(again, Kill::None, true);
      } else {
        history << " restart";
        state->dead = true;
      }
      while (state->dead) {
        SCOPED_TRACE(history.str());
        Restart();
        if (HasFatalFailure()) return;
        StartAndRedeliverGifts(true);
      }
    }
    SCOPED_TRACE(history.str());
    for (int round = 0; round < 4 && (Unacknowledged() || round == 0); ++round) {
      Restart();
      if (HasFatalFailure()) return;
      StartAndRedeliverGifts(false);
    }
    ASSERT_FALSE(Unacknowledged()) << "an accepted redemption is never acknowledged";
    std::int64_t expected = 0;
    const std::multiset<std::string> granted = GrantedOnDisk();
    for (const Redemption& redemption : state->redemptions) {
      ASSERT_EQ(granted.count(redemption.tx), 1u) << redemption.tx;
      expected += redemption.reward;
    }
    ASSERT_EQ(BalanceOnDisk(), expected);
    ASSERT_TRUE(state->violations.empty()) << state->violations.front();
  }

  bool Unfinished() const {
    for (const Order& order : state->orders) {
      if (order.verified && !order.finished) return true;
    }
    return false;
  }

  void RunSequence(unsigned seed, int steps) {
    random.seed(seed);
    std::ostringstream history;
    history << "seed " << seed << ":";
    const auto pick = [&](auto&& eligible) -> Order* {
      std::vector<Order*> found;
      for (Order& order : state->orders) {
        if (eligible(order)) found.push_back(&order);
      }
      return found.empty() ? nullptr : found[random() % found.size()];
    };
    for (int step = 0; step < steps; ++step) {
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      if (kind <= 2) {
        const Kill kill = random() % 6 == 0 ? Kill::IntentWritten : Kill::None;
        history << (kill == Kill::None ? " buy" : " buy+kill");
        Buy(kill);
      } else if (kind <= 6) {
        Order* order = pick([](const Order& o) { return !o.finished; });
        if (!order) continue;
        const Kill kill = AnyKill();
        history << " verify(" << order->tx << "," << static_cast<int>(kill) << ")";
        order->verified = true;
        Deliver(*order, kill);
      } else if (kind == 7) {
        Order* order = pick([](const Order& o) { return o.finished; });
        if (!order) continue;
        history << " again(" << order->tx << ")";
        Deliver(*order, Kill::None);
      } else {
        history << " restart";
        state->dead = true;  // an ordinary end looks the same from the files
      }
      if (state->dead) {
        SCOPED_TRACE(history.str());
        Restart();
        if (HasFatalFailure()) return;
        StartAndRedeliver(true);
        while (state->dead) {
          Restart();
          if (HasFatalFailure()) return;
          StartAndRedeliver(true);
        }
      }
    }
    SCOPED_TRACE(history.str());
    // The platform keeps delivering until every verified order is finished.
    for (int round = 0; round < 4 && (Unfinished() || round == 0); ++round) {
      Restart();
      if (HasFatalFailure()) return;
      StartAndRedeliver(false);
    }
    ASSERT_FALSE(Unfinished()) << "a verified order is never finished";
    std::int64_t expected = 0;
    const std::multiset<std::string> granted = GrantedOnDisk();
    for (const Order& order : state->orders) {
      ASSERT_EQ(granted.count(order.tx), order.verified ? 1u : 0u) << order.tx;
      if (order.verified) expected += order.reward;
    }
    ASSERT_EQ(BalanceOnDisk(), expected);
    ASSERT_TRUE(state->violations.empty()) << state->violations.front();
  }

  std::shared_ptr<Platform> state = std::make_shared<Platform>();
  std::mt19937 random;
  std::filesystem::path storeFile;
  engine::testing::MemoryDir memory;
};

TEST_F(ExactlyOnceUnderKills, EveryVerifiedOrderIsGrantedOnceAndFinishedOnlyAfterItsGrantIsStored) {
  const int sequences = engine::testing::SoakScaled(10'000, 100'000);
  for (int seed = 1; seed <= sequences; ++seed) {
    state->orders.clear();
    state->violations.clear();
    PreferenceStore::Instance().DeleteKey(VeltoSdkSaveData::PrefsKey);
    Restart();
    RunSequence(static_cast<unsigned>(seed), 10);
    if (HasFatalFailure()) return;
  }
  const auto& k = state->kills;
  std::cout << "[ exactly once ] sequences=" << sequences << " kills after intent=" << k[1] << " ledger=" << k[2]
            << " stored=" << k[3] << " finished=" << k[4] << "\n";
  for (const Kill at : {Kill::IntentWritten, Kill::LedgerUpdated, Kill::DocumentStored, Kill::Finished}) {
    EXPECT_GT(k[static_cast<std::size_t>(at)], 0) << "no kill at point " << static_cast<int>(at);
  }
}

TEST_F(ExactlyOnceUnderKills, EveryAcceptedRedemptionIsGrantedOnceAndAcknowledgedOnlyAfterItsReceiptIsStored) {
  const int wantedKills = engine::testing::SoakScaled(1'000, 10'000);
  int sequences = 0;
  while (state->TotalKills() < wantedKills) {
    ++sequences;
    state->redemptions.clear();
    state->violations.clear();
    PreferenceStore::Instance().DeleteKey(VeltoSdkSaveData::PrefsKey);
    Restart();
    RunGiftSequence(static_cast<unsigned>(sequences), 10);
    if (HasFatalFailure()) return;
  }
  const auto& k = state->kills;
  std::cout << "[ exactly once ] gift sequences=" << sequences << " kills=" << state->TotalKills()
            << " after acceptance=" << k[5] << " at a write=" << k[2] << " stored=" << k[3]
            << " acknowledged=" << k[4] << "\n";
  for (const Kill at : {Kill::LedgerUpdated, Kill::DocumentStored, Kill::Finished, Kill::Accepted}) {
    EXPECT_GT(k[static_cast<std::size_t>(at)], 0) << "no kill at point " << static_cast<int>(at);
  }
}

}  // namespace
}  // namespace Brambly::Sdk
