/*
 * Checks which configurations the library accepts, what it fills in and how it names the fault in
 * a bad one. The first tests call SdkConfig::Parse directly, with the packaged file, a minimal
 * configuration and a table of broken ones. The later ones go through the platform bridge and look
 * at what initialization leaves behind: events sent to the listener and the database file under
 * the data directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/InteropException.h"
#include "sdklib/SdkConfig.h"
#include "sdklib/SdkError.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

using velto_local::SdkConfig;

TEST(SdkConfigTest, PackagedConfigurationIsValid) {
  std::ifstream file(std::string(NUMBLE_SOURCE_ASSETS) + "/StreamingAssets/config/vtsdk_direct_config.json");
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();
  const SdkConfig config = SdkConfig::Parse(text.str());
  EXPECT_FALSE(config.appId.empty());
  EXPECT_FALSE(config.catalog["iap"].empty());
  EXPECT_FALSE(config.giftCodes.empty());
}

TEST(SdkConfigTest, MissingOptionalSectionsTakeDefaultsAndCodesAreNormalised) {
  const SdkConfig config = SdkConfig::Parse(TestConfig().dump());
  EXPECT_EQ(config.signOut, velto_local::SignOutMode::Ok);
  EXPECT_FALSE(config.restartAllowed);
  EXPECT_EQ(config.purchaseOutcome, velto_local::PurchaseOutcome::Approve);
  EXPECT_EQ(config.giftCodes.at(0).code, "HELLO100");
  EXPECT_EQ(config.giftCodes.at(0).rewardJson, R"({"1":100})");
  // Spaces and the tab are trimmed and letters are raised to upper case, which is the form that
  // codes are compared in.
  EXPECT_EQ(SdkConfig::NormaliseCode("  hello100\t"), "HELLO100");
}

// The text is a std::string because most cases build it at run time with dump(), whose result a
// plain pointer would not keep alive.
struct BadConfig {
  const char* name;
  std::string text;
  const char* mentions;  // the member the error names
};

class SdkConfigRejectionTest : public ::testing::TestWithParam<BadConfig> {};

TEST_P(SdkConfigRejectionTest, NamesTheProblem) {
  try {
    SdkConfig::Parse(GetParam().text);
    // Reached only if Parse accepts the text. An exception of a type other than SdkError is not
    // caught here and fails the test too.
    FAIL() << "accepted";
  } catch (const velto_local::SdkError& error) {
    // Looks for the expected words anywhere in the message, so the wording around them may change.
    EXPECT_NE(std::string(error.what()).find(GetParam().mentions), std::string::npos) << error.what();
  }
}

// Removes a top-level member only. Nested members are changed through the overrides passed to
// TestConfig.
Json Without(const char* member) {
  Json config = TestConfig();
  config.erase(member);
  return config;
}

// Errors name a member by its dotted path with indexes from zero, and for duplicates they name the
// later entry: the second product "a" is iap[1].productId. The codes "ab" and "AB" clash because
// both normalise to "AB", so codes[1].code is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdkConfigRejectionTest,
    ::testing::Values(
        BadConfig{"NotJson", "{\"configVersion\": 1,", "not valid JSON"},
        BadConfig{"NotObject", "[1]", "not a JSON object"},
        BadConfig{"NoVersion", Without("configVersion").dump(), "configVersion"},
        BadConfig{"WrongVersion", TestConfig({{"configVersion", 2}}).dump(), "configVersion"},
        BadConfig{"NoAppId", Without("appId").dump(), "appId"},
        BadConfig{"NoCatalog", TestConfig({{"store", {{"catalog", nullptr}}}}).dump(), "store.catalog"},
        BadConfig{"NegativeRevision", TestConfig({{"store", {{"catalog", {{"revision", -1}}}}}}).dump(),
                  "store.catalog.revision"},
        BadConfig{"DuplicateProduct",
                  TestConfig({{"store", {{"catalog", {{"iap", Json::parse(R"([{"productId":"a"},{"productId":"a"}])")}}}}}})
                      .dump(),
                  "iap[1].productId"},
        BadConfig{"UnknownOutcome", TestConfig({{"billing", {{"outcome", "maybe"}}}}).dump(), "billing.outcome"},
        BadConfig{"LatencyNotInteger", TestConfig({{"store", {{"latencyMs", "fast"}}}}).dump(), "store.latencyMs"},
        BadConfig{"SectionNotObject", TestConfig({{"cloud", true}}).dump(), "cloud"},
        BadConfig{"CodeWithoutRewards",
                  TestConfig({{"giftCodes", {{"codes", Json::parse(R"([{"code":"X"}])")}}}}).dump(),
                  "giftCodes.codes[0].rewards"},
        BadConfig{"CodesEqualIgnoringCase",
                  TestConfig({{"giftCodes",
                               {{"codes", Json::parse(R"([{"code":"ab","rewards":{"1":1}},{"code":"AB","rewards":{"1":1}}])")}}}})
                      .dump(),
                  "giftCodes.codes[1].code"}),
    [](const auto& info) { return std::string(info.param.name); });

class SdkConfigInitializeTest : public SdkLibraryTest {};

TEST_F(SdkConfigInitializeTest, InvalidConfigurationMakesInitializeThrowAndLeavesNothingBehind) {
  // Sets up the bridge by hand so that the test makes the failing initialize calls itself. The
  // listener is attached first, so that an event sent in spite of the failure would be recorded.
  bridge = std::make_shared<velto_local::VeltoSdkPlatformBridge>();
  listener = std::make_shared<FakeListener>();
  Call("attachHost", {listener});
  EXPECT_THROW(Call("initialize", {context, "{not json"}), engine::InteropException);
  EXPECT_THROW(Call("initialize", {context, Without("appId").dump()}), engine::InteropException);
  // Gives late events time to arrive, without which the empty list would prove little.
  Settle();
  EXPECT_TRUE(listener->Events().empty());
  EXPECT_FALSE(std::filesystem::exists(dataDir / "sdk" / "sdk.db"));

  // The same bridge must still accept a valid configuration after two failed attempts.
  Call("initialize", {context, TestConfig().dump()});
  EXPECT_TRUE(listener->WaitFor("OnInitResult"));
}

TEST_F(SdkConfigInitializeTest, DamagedDatabaseIsSetAsideAndANewOneStarted) {
  std::filesystem::create_directories(dataDir / "sdk");
  // The temporary stream is closed at the end of this statement, so the damaged file is complete
  // on disk before Start opens it.
  std::ofstream(dataDir / "sdk" / "sdk.db") << "this is not a database, but it is long enough to look like one....";
  Start();
  // Nothing is carried over from the damaged file, so the account counts as new.
  EXPECT_EQ(BootstrapAndWait()["isNewUser"], true);
  int asides = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir / "sdk")) {
    // A position of 0 means the name starts with this prefix, and the comparison adds 1 for such a
    // file and 0 otherwise.
    asides += entry.path().filename().string().find("sdk.db.damaged-") == 0;
  }
  EXPECT_EQ(asides, 1);
}

}  // namespace
}  // namespace sdktest
