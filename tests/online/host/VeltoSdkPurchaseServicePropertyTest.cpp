// Random orderings of purchase events against a small reference model of what must be granted.
#include "online/host/VeltoSdkPurchaseService.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/online/host/VeltoSdkStoreTestHost.h"

namespace Brambly::Sdk {
namespace {

// One platform order as the reference model sees it.
struct Order {
  std::string clientId;
  std::string tx;
  std::int64_t reward = 0;
  bool ownedByCurrent = true;  // the intent names the signed-in account
};

// What the service must have done: grants keyed by transaction, a queue of at most 16 verifications while game
// data is not ready, all lost on a restart (the SDK delivers unfinished orders again later).
struct Model {
  bool dataReady = false;
  std::vector<std::size_t> queue;  // orders whose verification waits, in arrival order
  std::set<std::string> granted;
  std::int64_t base = 0;

  void Verify(const Order& order) {
    if (order.ownedByCurrent) granted.insert(order.tx);
  }
  std::int64_t Expected(const std::vector<Order>& orders) const {
    std::int64_t total = base;
    for (const Order& o : orders) total += granted.count(o.tx) ? o.reward : 0;
    return total;
  }
};

class PurchaseEventOrderings : public testing::StoreHostFixture {
 protected:
  void SetUp() override {
    StoreHostFixture::SetUp();
    VeltoSdkPurchaseService::Initialize();
    // Nothing may be finished as handled before its grant is stored.
    platform->onFinish = [this](const std::string& tx, bool handled) {
      if (handled && !VeltoSdkWallet::IsTransactionProcessed(tx)) finishedEarly.push_back(tx);
    };
  }

  static std::string Verified(const Order& o) {
    return nlohmann::ordered_json({{"transactionKey", o.tx}, {"productId", "gems"}, {"rewardJson", ""},
                                   {"clientPurchaseId", o.clientId}})
        .dump();
  }

  // Starts an order the way this run does (BeginPurchase) or as an earlier run left it (a stored intent).
  void NewOrder(std::mt19937& random, bool thisRun) {
    Order order;
    order.reward = std::uniform_int_distribution<std::int64_t>(1, 1000)(random);
    order.ownedByCurrent = std::uniform_int_distribution<int>(0, 5)(random) != 0;
    order.tx = "tx-" + std::to_string(orders.size());
    VeltoSdkStoreEntry entry;
    entry.ProductId = "gems";
    entry.PriceUsd = "0.99";
    entry.Rewards = {{1, order.reward}};
    platform->userId = order.ownedByCurrent ? "account-a" : "account-b";
    if (thisRun) {
      if (!VeltoSdkPurchaseService::BeginPurchase(&entry)) {
        platform->userId = "account-a";
        return;  // busy: no order
      }
      order.clientId = platform->purchasesStarted.back().second;
    } else {
      VeltoSdkWallet::PurchaseIntent intent;
      intent.ClientPurchaseId = order.clientId = "earlier-" + std::to_string(orders.size());
      intent.ProductId = "gems";
      intent.AccountId = platform->userId;
      intent.State = "pending";
      intent.Rewards = entry.Rewards;
      ASSERT_TRUE(VeltoSdkWallet::SavePurchaseIntent(intent));
    }
    platform->userId = "account-a";
    orders.push_back(order);
  }

  void DeliverVerified(std::size_t i) {
    Deliver("PurchaseVerified", Verified(orders[i]));
    if (model.dataReady) {
      model.Verify(orders[i]);
    } else if (model.queue.size() < VeltoSdkPurchaseService::MaxPendingVerifiedPayloads) {
      model.queue.push_back(i);
    }
  }

  void Flush() {
    VeltoSdkPurchaseService::FlushPendingVerified();
    if (!model.dataReady) return;
    for (std::size_t i : model.queue) model.Verify(orders[i]);
    model.queue.clear();
  }

  void Restart() {
    VeltoSdkPurchaseService::Shutdown();
    NewGamesPlayersPrefsManagers::ResetInstance();
    VeltoSdkSaveData::ClearCachedManager();
    RunFrames(1);
    VeltoSdkPurchaseService::Initialize();
    model.dataReady = false;
    model.queue.clear();
  }

  void Check(const std::string& history) {
    SCOPED_TRACE(history);
    ASSERT_EQ(Balance(), model.Expected(orders));
    for (const Order& o : orders) {
      ASSERT_EQ(VeltoSdkWallet::IsTransactionProcessed(o.tx), model.granted.count(o.tx) == 1) << o.tx;
    }
    ASSERT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), model.queue.size());
    ASSERT_TRUE(finishedEarly.empty()) << finishedEarly.front();
    for (const auto& [tx, handled] : platform->purchasesFinished) {
      if (!handled) continue;
      ASSERT_EQ(model.granted.count(tx), 1u) << tx << " finished as handled without a grant";
    }
  }

  void RunSequence(unsigned seed, int steps) {
    std::mt19937 random(seed);
    std::ostringstream history;
    history << "seed " << seed << ":";
    for (int step = 0; step < steps; ++step) {
      int kind = std::uniform_int_distribution<int>(0, 9)(random);
      // Every third sequence keeps game data away for its first half, so the bounded queue fills up.
      if (seed % 3 == 0 && step < steps / 2 && (kind == 6 || kind == 8)) kind = 3;
      const auto pick = [&] { return std::uniform_int_distribution<std::size_t>(0, orders.size() - 1)(random); };
      if (kind <= 1 && orders.size() < 12) {
        history << " new";
        NewOrder(random, kind == 0);
      } else if (kind <= 4 && !orders.empty()) {
        const std::size_t i = pick();
        history << " verified(" << i << ")";
        DeliverVerified(i);
      } else if (kind == 5 && !orders.empty()) {
        static const char* const ends[] = {"PurchaseCanceled", "PurchasePending", "PurchaseStartFailed",
                                           "PurchaseFinished"};
        const char* name = ends[std::uniform_int_distribution<int>(0, 3)(random)];
        const std::size_t i = pick();
        history << " " << name << "(" << i << ")";
        Deliver(name, "{\"clientPurchaseId\":\"" + orders[i].clientId + "\",\"transactionKey\":\"" + orders[i].tx +
                          "\"}");
      } else if (kind == 6 && !model.dataReady) {
        history << " ready";
        LoadGameData();
        model.dataReady = true;
      } else if (kind == 7) {
        history << " flush";
        Flush();
      } else if (kind == 8) {
        history << " restart";
        Restart();
      }
      Check(history.str());
      if (HasFatalFailure()) return;
    }
  }

  std::vector<Order> orders;
  Model model;
  std::vector<std::string> finishedEarly;
};

TEST_F(PurchaseEventOrderings, BalanceFollowsDistinctGrantedTransactions) {
  // One long-lived world per seed: the save document keeps its ledgers across the sequence.
  for (unsigned seed = 1; seed <= 60; ++seed) {
    orders.clear();
    model = Model();
    platform->purchasesFinished.clear();
    Restart();
    engine::PreferenceStore::Instance().DeleteKey(VeltoSdkSaveData::PrefsKey);
    model.base = Balance();
    RunSequence(seed, 40);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace Brambly::Sdk
