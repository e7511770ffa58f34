/*
 * Checks when the library asks a sign-in decider which account to use, and what it does with each
 * kind of answer. Most tests build a device with known accounts through SignedOutDevice, install a
 * HeldDecider, start a sign-in, wait for the request and answer it from the test's own thread.
 * Results are read from the listener's payloads, getUserId and the provider's local save. Install
 * acts on the library that runs now, so it has to come after Start or Restart and before the
 * sign-in call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "sdklib/SignInDecider.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

using velto_local::SignInDecider;
using namespace std::chrono_literals;

// Holds every request until the test answers it, from the test's thread as a UI would from the main thread.
class HeldDecider : public SignInDecider {
 public:
  void Decide(const Request& request, Decided decided) override {
    {
      std::lock_guard lock(mutex);
      // Throws before anything is stored, so Requests() stays 0 and WaitForRequest finds nothing;
      // unwinding releases the lock.
      if (throws) throw std::runtime_error("decider broke");
      requests.push_back(request);
      answers.push_back(std::move(decided));
    }
    // Notified after the lock's scope has ended, so a woken waiter need not block on the mutex
    // again.
    arrived.notify_all();
  }
  void Withdraw(std::uint64_t requestId) override {
    std::lock_guard lock(mutex);
    withdrawn.push_back(requestId);
  }

  // The first request, once it came (up to 5 s).
  std::optional<Request> WaitForRequest() {
    std::unique_lock lock(mutex);
    // The predicate also covers a request that came before the wait began. The request is copied
    // and stays stored, so a later call returns the same one.
    arrived.wait_for(lock, 5s, [&] { return !requests.empty(); });
    return requests.empty() ? std::nullopt : std::optional<Request>(requests.front());
  }
  // Needs a request to have arrived, so tests call WaitForRequest first. The callback is copied
  // and kept, which lets a test answer the same request twice.
  void Answer(std::optional<std::string> accountId) {
    Decided decided;
    {
      std::lock_guard lock(mutex);
      decided = answers.front();
    }
    // Called without the mutex held, so the library may call back into this decider from within
    // the answer without a deadlock.
    decided(std::move(accountId));
  }
  std::size_t Requests() {
    std::lock_guard lock(mutex);
    return requests.size();
  }
  std::vector<std::uint64_t> Withdrawn() {
    std::lock_guard lock(mutex);
    return withdrawn;
  }

  // The test writes this without the lock, so set it before the call that starts the sign-in.
  bool throws = false;

 private:
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Request> requests;
  std::vector<Decided> answers;
  std::vector<std::uint64_t> withdrawn;
};

// Keeps the order, so comparing the result also checks the order of the offer.
std::vector<std::string> Ids(const std::vector<SignInDecider::Account>& accounts) {
  std::vector<std::string> ids;
  for (const auto& account : accounts) ids.push_back(account.id);
  return ids;
}

class AccountChoiceTest : public SdkLibraryTest {
 protected:
  std::shared_ptr<HeldDecider> Install(std::chrono::milliseconds timeout = velto_local::LocalSdk::DefaultSignInTimeout) {
    auto decider = std::make_shared<HeldDecider>();
    bridge->Sdk()->SetSignInDecider(decider, timeout);
    return decider;
  }
  void SwitchTo(const std::string& account) {
    // Counted before the switch so the wait is for a new event: with one BootstrapReady already
    // recorded, it waits for the second. A failed ASSERT here leaves this helper, not the calling
    // test.
    const std::size_t before = listener->Payloads("BootstrapReady").size();
    ASSERT_TRUE(bridge->Sdk()->SwitchAccount(account));
    ASSERT_TRUE(listener->WaitFor("BootstrapReady", before + 1));
    Settle();
  }
  // A device that knew a guest, then alice (who saved progress to the cloud), then bob, and was signed out and
  // restarted with its local save cleared. The account ids, newest sign-in first.
  std::vector<std::string> SignedOutDevice() {
    Start();
    BootstrapAndWait();
    const std::string guest = Call("getUserId").AsString();
    SwitchTo("alice");
    provider->SetLocal(R"({"score":42})");
    // Saved while alice is signed in. The local save is then cleared, so a score of 42 seen later
    // shows a restore from her cloud save and not a leftover.
    Call("saveCloudNow", {"test"});
    Settle();
    provider->SetLocal("{}");
    SwitchTo("bob");
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(Call("signOut").AsBool());
    Restart();
    // Drops the events of the setup, so a later wait for BootstrapReady cannot be met by an old
    // one.
    listener->Clear();
    return {"bob", "alice", guest};
  }
  std::string SignedIn() { return Call("getUserId").AsString(); }
};

TEST_F(AccountChoiceTest, FirstLaunchAndARememberedAccountSignInWithoutAsking) {
  Start();
  auto decider = Install();
  EXPECT_EQ(BootstrapAndWait()["isNewUser"], true);
  const std::string guest = SignedIn();

  // No sign-out comes before this restart, so the guest is still remembered and there is nothing
  // to choose.
  Restart();
  decider = Install();
  EXPECT_EQ(BootstrapAndWait()["isNewUser"], false);
  EXPECT_EQ(SignedIn(), guest);
  EXPECT_EQ(decider->Requests(), 0u);
}

TEST_F(AccountChoiceTest, AfterSignOutTheKnownAccountsAreOfferedAndThePickedOneIsRestored) {
  const auto known = SignedOutDevice();
  const auto decider = Install();
  // This has to return while the choice is still open, since the same thread gives the answer
  // further down.
  Call("bootstrap");
  const auto request = decider->WaitForRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(Ids(request->accounts), known);
  EXPECT_EQ(request->accounts[1].label, "alice");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(request->accounts[2].label.rfind("Guest ", 0), 0u);
  EXPECT_GE(request->accounts[0].lastSignInMs, request->accounts[1].lastSignInMs);
  EXPECT_TRUE(listener->Payloads("LoginStateChanged").empty()) << "nobody is signed in while the player chooses";

  decider->Answer("alice");
  const auto ready = listener->WaitFor("BootstrapReady");
  ASSERT_TRUE(ready);
  EXPECT_EQ((*ready)["isNewUser"], false);
  EXPECT_EQ(SignedIn(), "alice");
  EXPECT_EQ(listener->Payloads("LoginStateChanged").at(0)["userId"], "alice");
  EXPECT_EQ(provider->Local(), R"({"score":42})") << "alice's cloud save restored before ready";
}

TEST_F(AccountChoiceTest, NewGuestStartsAnAccountThatIsOfferedFirstNextTime) {
  const auto known = SignedOutDevice();
  auto decider = Install();
  Call("bootstrap");
  ASSERT_TRUE(decider->WaitForRequest());
  // An empty answer asks for a new guest instead of a known account.
  decider->Answer(std::nullopt);
  const auto ready = listener->WaitFor("BootstrapReady");
  ASSERT_TRUE(ready);
  EXPECT_EQ((*ready)["isNewUser"], true);
  const std::string guest = SignedIn();
  EXPECT_EQ(std::find(known.begin(), known.end(), guest), known.end());

  ASSERT_TRUE(Call("signOut").AsBool());
  Restart();
  decider = Install();
  Call("bootstrap");
  const auto request = decider->WaitForRequest();
  ASSERT_TRUE(request);
  // The three accounts of SignedOutDevice plus the guest just created.
  EXPECT_EQ(request->accounts.size(), 4u);
  EXPECT_EQ(request->accounts.front().id, guest);
}

TEST_F(AccountChoiceTest, AtMostAHandfulOfAccountsWithShortLabelsAreOffered) {
  Start();
  BootstrapAndWait();
  // With the first guest the device now knows six accounts. Five are offered, and the guest, as
  // the oldest, is left out.
  for (const char* id : {"a1", "a2", "a3", "a4", "a_name_far_longer_than_any_button_can_hold"}) SwitchTo(id);
  ASSERT_TRUE(Call("signOut").AsBool());
  const auto decider = Install();
  Call("loginInteractive");
  const auto request = decider->WaitForRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(Ids(request->accounts),
            (std::vector<std::string>{"a_name_far_longer_than_any_button_can_hold", "a4", "a3", "a2", "a1"}));
  // The label keeps 21 characters and adds three dots, 24 in all; the id above stays whole.
  EXPECT_EQ(request->accounts[0].label, "a_name_far_longer_tha...");
}

// How a decider can misbehave, and whom the library signs in for it.
enum class Misbehaviour { AnswersTwice, NeverAnswers, AnswersAnIdNotOffered, Throws };

class MisbehavingDeciderTest : public AccountChoiceTest, public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(MisbehavingDeciderTest, SignInStillEndsWithExactlyOneAccountAndNoneCreated) {
  const auto known = SignedOutDevice();
  // Short, so the decider that never answers runs into the timeout quickly.
  const auto decider = Install(40ms);
  decider->throws = GetParam() == Misbehaviour::Throws;
  Call("bootstrap");
  // Holds for all cases but AnswersTwice: known is bob, alice, guest, so the fallback is bob,
  // while the first of two answers picks alice.
  std::string expected = known.front();  // the most recent account
  if (GetParam() == Misbehaviour::AnswersTwice) {
    ASSERT_TRUE(decider->WaitForRequest());
    decider->Answer(known[1]);
    // Were this second answer followed, it would create a guest, which the checks of the account
    // count and of BootstrapReady would show.
    decider->Answer(std::nullopt);
    expected = known[1];
  } else if (GetParam() == Misbehaviour::AnswersAnIdNotOffered) {
    ASSERT_TRUE(decider->WaitForRequest());
    decider->Answer("mallory");
  }
  ASSERT_TRUE(listener->WaitFor("BootstrapReady"));
  Settle();
  EXPECT_EQ(SignedIn(), expected);
  EXPECT_EQ(listener->Payloads("BootstrapReady").size(), 1u);
  EXPECT_EQ(listener->Payloads("BootstrapReady").front()["isNewUser"], false);
  EXPECT_EQ(Ids(bridge->Sdk()->KnownAccounts()).size(), known.size()) << "no account was created";
  // A request is withdrawn only when its time ran out; an answer, even a wrong one, or an
  // exception ends it without that.
  EXPECT_EQ(decider->Withdrawn().size(), GetParam() == Misbehaviour::NeverAnswers ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Deciders, MisbehavingDeciderTest,
                         ::testing::Values(Misbehaviour::AnswersTwice, Misbehaviour::NeverAnswers,
                                           Misbehaviour::AnswersAnIdNotOffered, Misbehaviour::Throws));

TEST_F(AccountChoiceTest, ASecondSignInRequestWhileChoosingAsksNothingMore) {
  SignedOutDevice();
  const auto decider = Install();
  Call("bootstrap");
  ASSERT_TRUE(decider->WaitForRequest());
  Call("loginInteractive");
  Call("bootstrap");
  decider->Answer("bob");
  ASSERT_TRUE(listener->WaitFor("BootstrapReady"));
  // Gives a sign-in wrongly queued by the two extra calls time to show up before the counts are
  // checked.
  Settle();
  EXPECT_EQ(decider->Requests(), 1u);
  EXPECT_EQ(listener->Payloads("BootstrapReady").size(), 1u);
}

}  // namespace
}  // namespace sdktest
