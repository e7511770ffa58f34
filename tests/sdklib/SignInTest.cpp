/*
 * Drives the library's account handling through the bridge: bootstrap, switching, sign-out,
 * restart and a sign-in that fails. Events arrive on the library's thread, so a test waits for the
 * named event before it reads payloads. Restart() keeps the data folder, so an account that comes
 * back afterwards was read from what the library had stored.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include "engine/platform/InteropException.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

using SignInTest = SdkLibraryTest;

TEST_F(SignInTest, BootstrapSignsInANewGuestThenTheSameAccountAfterARestart) {
  Start();
  ASSERT_TRUE(listener->WaitFor("OnInitResult"));
  EXPECT_EQ(listener->Payloads("OnInitResult").front()["ok"], true);
  EXPECT_FALSE(Call("isSignedIn").AsBool());

  EXPECT_EQ(BootstrapAndWait()["isNewUser"], true);
  const std::string first = Call("getUserId").AsString();
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(Call("isSignedIn").AsBool());
  EXPECT_FALSE(Call("getDisplayName").AsString().empty());
  EXPECT_FALSE(listener->CameOnCallerThread()) << "callbacks must come on the library's own thread";

  const auto names = listener->Names();
  // A name that never arrived yields names.size(), so a missing BootstrapProgress or
  // LoginStateChanged fails a comparison instead of passing unnoticed.
  const auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_LT(at("BootstrapProgress"), at("LoginStateChanged"));
  EXPECT_LT(at("LoginStateChanged"), at("BootstrapReady"));

  Restart();
  EXPECT_EQ(BootstrapAndWait()["isNewUser"], false);
  EXPECT_EQ(Call("getUserId").AsString(), first);
}

TEST_F(SignInTest, SwitchingAccountsEmitsLoginStateAndANewBootstrapReady) {
  Start();
  BootstrapAndWait();
  const std::string guest = Call("getUserId").AsString();
  // Drops the guest's own events; without this, WaitFor would return at once and at(0) would read
  // the guest's payload instead of bob's.
  listener->Clear();

  const auto sdk = bridge->Sdk();
  ASSERT_TRUE(sdk->SwitchAccount("bob"));
  ASSERT_TRUE(listener->WaitFor("BootstrapReady"));
  EXPECT_EQ(Call("getUserId").AsString(), "bob");
  EXPECT_EQ(listener->Payloads("LoginStateChanged").at(0)["userId"], "bob");
  EXPECT_EQ(listener->Payloads("BootstrapReady").at(0)["isNewUser"], true);

  EXPECT_FALSE(sdk->SwitchAccount("bob")) << "already signed in";
  ASSERT_TRUE(sdk->SwitchAccount(guest));
  // Counted since Clear(): bob's BootstrapReady is the first and the returning guest's the second,
  // hence at(1) below.
  ASSERT_TRUE(listener->WaitFor("BootstrapReady", 2));
  EXPECT_EQ(listener->Payloads("BootstrapReady").at(1)["isNewUser"], false);
  // A malformed id throws, whereas switching to the current account just returns false.
  EXPECT_THROW(sdk->SwitchAccount("no spaces"), std::exception);
}

struct SignOutCase {
  const char* mode;
  bool result;
  bool signedInAfter;
};

class SignOutTest : public SdkLibraryTest, public ::testing::WithParamInterface<SignOutCase> {};

TEST_P(SignOutTest, FollowsTheConfiguredMode) {
  Start(TestConfig({{"accounts", {{"signOut", GetParam().mode}}}}));
  BootstrapAndWait();
  EXPECT_EQ(Call("signOut").AsBool(), GetParam().result);
  EXPECT_EQ(Call("isSignedIn").AsBool(), GetParam().signedInAfter);
  EXPECT_EQ(Call("getUserId").AsString().empty(), !GetParam().signedInAfter);
}

// The "gone" case returns false yet leaves nobody signed in, so the result of signOut alone
// doesn't tell whether an account remains.
INSTANTIATE_TEST_SUITE_P(Modes, SignOutTest,
                         ::testing::Values(SignOutCase{"ok", true, false}, SignOutCase{"fail", false, true},
                                           SignOutCase{"gone", false, false}));

TEST_F(SignInTest, SignedOutDeviceStartsANewGuestAtTheNextBootstrap) {
  Start();
  BootstrapAndWait();
  const std::string first = Call("getUserId").AsString();
  // Signing out has to outlast the restart: otherwise the next bootstrap would find the same
  // account, as in the first test.
  ASSERT_TRUE(Call("signOut").AsBool());
  Restart();
  EXPECT_EQ(BootstrapAndWait()["isNewUser"], true);
  EXPECT_NE(Call("getUserId").AsString(), first);
}

TEST_F(SignInTest, RestartNeedsTheConfigurationAndAnAppThatCanRestart) {
  Start();
  EXPECT_FALSE(Call("restartApplication").AsBool()) << "not allowed by the test configuration";

  Restart(TestConfig({{"restart", {{"allowed", true}}}}));
  EXPECT_FALSE(Call("restartApplication").AsBool()) << "the app installed no restart handler";
  int restarts = 0;
  // The handler counts into a local variable, so nothing may call it once this test body has
  // returned.
  context->SetRestartHandler([&] {
    ++restarts;
    return true;
  });
  EXPECT_TRUE(Call("restartApplication").AsBool());
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(context->RestartRequested());
}

TEST_F(SignInTest, FailedSignInEndsTheWaitWithBootstrapBlocked) {
  Start();
  sqlite3* db = nullptr;
  // The table is dropped through a second connection after Start(), so initialising succeeds and
  // the failure appears at bootstrap. DROP TABLE without IF EXISTS also fails if the table isn't
  // there yet.
  ASSERT_EQ(sqlite3_open((dataDir / "sdk" / "sdk.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE accounts", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  // Called directly, because BootstrapAndWait() waits for a BootstrapReady that doesn't come here.
  Call("bootstrap");
  const auto blocked = listener->WaitFor("BootstrapBlocked");
  ASSERT_TRUE(blocked);
  // Json is ordered_json, which compares objects in key order, so errorCode has to come before
  // retryable.
  EXPECT_EQ(*blocked, Json::parse(R"({"errorCode":"AUTH_SERVER","retryable":true})"));
  EXPECT_TRUE(listener->Payloads("BootstrapReady").empty());
}

TEST_F(SignInTest, CallsBeforeASuccessfulInitializeAreErrors) {
  // Start() is skipped on purpose: this new bridge has never been initialised.
  bridge = std::make_shared<velto_local::VeltoSdkPlatformBridge>();
  EXPECT_THROW(Call("bootstrap"), engine::InteropException);
  EXPECT_THROW(Call("isSignedIn"), engine::InteropException);
  EXPECT_THROW(Call("attachHost", {provider}), engine::InteropException) << "not an EventListener";
}

}  // namespace
}  // namespace sdktest
