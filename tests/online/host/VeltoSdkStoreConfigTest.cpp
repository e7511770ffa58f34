/*
 * Checks the store catalog from the validation of its JSON to the choice between its sources. The
 * first tests feed text straight to the validator. The others prepare a cached text, a packaged
 * file or server replies, then call Initialize and EnsureFresh and run frames, because packaged
 * reads and replies take effect as frames pass. A valid cache or server catalog takes precedence
 * over the packaged file, and between cache and server the revision decides. Tests observe the
 * result through Source, Revision, Current, the stored cache text, the change count and the log.
 */
#include "online/host/VeltoSdkStoreConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PackagedFiles.h"
#include "engine/platform/PreferenceStore.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "tests/online/host/VeltoSdkStoreTestHost.h"

namespace Brambly::Sdk {
namespace {

using engine::LogLevel;
using testing::Envelope;

// A valid catalog with one product; `revision` < 0 leaves the member out.
std::string Catalog(int revision, const std::string& productId = "gems_100", int diamonds = 100) {
  // Catalog(5, "five") gives
  // {"revision":5,"iap":[{"productId":"five","priceUsd":"0.99","rewards":{"1":100}}]}. Equal
  // arguments give identical text, which the tests rely on when they compare the stored cache or
  // send the same content twice.
  std::string text = "{";
  if (revision >= 0) text += "\"revision\":" + std::to_string(revision) + ",";
  return text + "\"iap\":[{\"productId\":\"" + productId + "\",\"priceUsd\":\"0.99\",\"rewards\":{\"1\":" +
         std::to_string(diamonds) + "}}]}";
}

// Puts the given members into a product whose id and price are already valid, so the first problem
// found lies in those members.
std::string Product(const std::string& members) {
  return "{\"iap\":[{\"productId\":\"p\",\"priceUsd\":\"0.99\"," + members + "}]}";
}

struct ValidatorCase {
  std::string json;
  std::string error;
};

class StoreCatalogValidator : public ::testing::TestWithParam<ValidatorCase> {};

TEST_P(StoreCatalogValidator, RejectsWithTheFirstProblem) {
  // Both outputs start filled, with one entry and revision 9, to prove that a rejection empties
  // them and does not leave an earlier catalog behind.
  std::vector<VeltoSdkStoreEntry> parsed{VeltoSdkStoreEntry{}};
  std::optional<std::int32_t> revision = 9;
  std::string error;
  EXPECT_FALSE(VeltoSdkStoreConfig::TryParseBusinessConfig(GetParam().json, parsed, revision, error));
  EXPECT_EQ(error, GetParam().error) << GetParam().json;
  EXPECT_TRUE(parsed.empty());
  EXPECT_FALSE(revision.has_value());
}

// The rows follow the order of the checks: text, root, revision, iap, then id, price, enabled,
// icon and rewards per product. Rows with two faults fix that order: an icon of 3 without rewards
// reports the icon, and an empty product reports its id before its price. A reward key must parse
// as an integer before it is looked up, so "-1" is an unknown item while "+-1" is no itemId.
// Counts end at 2147483647, and 5.0 is not an integer.
INSTANTIATE_TEST_SUITE_P(
    Messages, StoreCatalogValidator,
    ::testing::Values(
        ValidatorCase{"", "empty payload"},
        ValidatorCase{"{\"iap\":[", "invalid json: parse_error"},
        ValidatorCase{"{\"iap\":[{\"productId\":\"a\",\"rewards\":{\"1\":2147e4836}}]}",
                      "invalid json: number_overflow"},
        ValidatorCase{std::string(200, '[') + std::string(200, ']'), "invalid json: too_deep"},
        ValidatorCase{"[1,2]", "root is not an object"},
        ValidatorCase{"\"text\"", "root is not an object"},
        ValidatorCase{"{\"revision\":-1,\"iap\":[]}", "revision must be a non-negative int"},
        ValidatorCase{"{\"revision\":2147483648,\"iap\":[]}", "revision must be a non-negative int"},
        ValidatorCase{"{\"revision\":3.0,\"iap\":[]}", "revision must be a non-negative int"},
        ValidatorCase{"{\"revision\":null,\"iap\":[]}", "revision must be a non-negative int"},
        ValidatorCase{"{\"revision\":\"4\",\"iap\":[]}", "revision must be a non-negative int"},
        ValidatorCase{"{\"revision\":1}", "missing iap array"},
        ValidatorCase{"{\"iap\":null}", "iap is not an array"},
        ValidatorCase{"{\"iap\":{}}", "iap is not an array"},
        ValidatorCase{"{\"iap\":[7]}", "iap[0] is not an object"},
        ValidatorCase{"{\"iap\":[{\"priceUsd\":\"1\",\"rewards\":{\"1\":1}}]}", "iap[0] productId is empty"},
        ValidatorCase{"{\"iap\":[{\"productId\":5,\"priceUsd\":\"1\",\"rewards\":{\"1\":1}}]}",
                      "iap[0] productId is empty"},
        ValidatorCase{"{\"iap\":[{\"productId\":\"a\",\"priceUsd\":\"1\",\"rewards\":{\"1\":1}},"
                      "{\"productId\":\"a\",\"priceUsd\":\"2\",\"rewards\":{\"1\":2}}]}",
                      "duplicate productId a"},
        ValidatorCase{"{\"iap\":[{\"productId\":\"a\",\"priceUsd\":\"\",\"rewards\":{\"1\":1}}]}",
                      "iap[0] priceUsd is empty"},
        ValidatorCase{"{\"iap\":[{\"productId\":\"a\",\"priceUsd\":0.99,\"rewards\":{\"1\":1}}]}",
                      "iap[0] priceUsd is empty"},
        ValidatorCase{Product("\"enabled\":null,\"rewards\":{\"1\":1}"), "iap[0] enabled is not a boolean"},
        ValidatorCase{Product("\"enabled\":1,\"rewards\":{\"1\":1}"), "iap[0] enabled is not a boolean"},
        ValidatorCase{Product("\"icon\":null,\"rewards\":{\"1\":1}"), "iap[0] icon is not a string"},
        ValidatorCase{Product("\"icon\":3"), "iap[0] icon is not a string"},
        ValidatorCase{Product("\"icon\":\"diamond\""), "iap[0] missing rewards"},
        ValidatorCase{Product("\"rewards\":[1]"), "iap[0] rewards is not an object"},
        ValidatorCase{Product("\"rewards\":{}"), "iap[0] rewards is empty"},
        ValidatorCase{Product("\"rewards\":{\"gems\":1}"), "iap[0] reward key is not an itemId: gems"},
        ValidatorCase{Product("\"rewards\":{\"1.0\":1}"), "iap[0] reward key is not an itemId: 1.0"},
        ValidatorCase{Product("\"rewards\":{\"+-1\":1}"), "iap[0] reward key is not an itemId: +-1"},
        ValidatorCase{Product("\"rewards\":{\"2\":1}"), "iap[0] unknown itemId 2"},
        ValidatorCase{Product("\"rewards\":{\"-1\":1}"), "iap[0] unknown itemId -1"},
        ValidatorCase{Product("\"rewards\":{\"1\":\"5\"}"), "iap[0] reward count is not an integer for itemId 1"},
        ValidatorCase{Product("\"rewards\":{\"1\":5.0}"), "iap[0] reward count is not an integer for itemId 1"},
        ValidatorCase{Product("\"rewards\":{\"1\":0}"), "iap[0] reward count out of range for itemId 1"},
        ValidatorCase{Product("\"rewards\":{\"1\":2147483648}"), "iap[0] reward count out of range for itemId 1"},
        // A later product's problem is reported with its own index.
        ValidatorCase{"{\"iap\":[{\"productId\":\"a\",\"priceUsd\":\"1\",\"rewards\":{\"1\":1}},{}]}",
                      "iap[1] productId is empty"}));

// The first product leaves out enabled and icon to show their defaults, true and an empty key. Its
// reward key " +1 " has blanks and a plus sign and still means item 1. Members the validator does
// not know, at the root or in a product, are passed over.
TEST(StoreCatalogValidatorTest, ReadsProductsWithTheirDefaults) {
  const std::string json =
      "{\"revision\":7,\"other\":true,\"iap\":["
      "{\"productId\":\"Gems\",\"priceUsd\":\"0.99\",\"rewards\":{\" +1 \":100}},"
      "{\"productId\":\"gems\",\"priceUsd\":\"1.99\",\"enabled\":false,\"icon\":\"chest\","
      "\"rewards\":{\"1\":2147483647},\"extra\":[1]}]}";
  std::vector<VeltoSdkStoreEntry> parsed;
  std::optional<std::int32_t> revision;
  std::string error = "stale";
  ASSERT_TRUE(VeltoSdkStoreConfig::TryParseBusinessConfig(json, parsed, revision, error)) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(revision, 7);
  // This has to be fatal, since the checks below index both entries.
  ASSERT_EQ(parsed.size(), 2u);  // ids differing only in letter case are distinct
  EXPECT_EQ(parsed[0].ProductId, "Gems");
  EXPECT_EQ(parsed[0].PriceUsd, "0.99");
  EXPECT_TRUE(parsed[0].Enabled);
  EXPECT_EQ(parsed[0].IconKey, "");
  EXPECT_EQ(parsed[0].Rewards, (VeltoRewardList{{1, 100}}));
  EXPECT_FALSE(parsed[1].Enabled);
  EXPECT_EQ(parsed[1].IconKey, "chest");
  EXPECT_EQ(parsed[1].Rewards, (VeltoRewardList{{1, 2147483647}}));
}

TEST(StoreCatalogValidatorTest, EmptyProductListIsValidAndRevisionIsOptional) {
  std::vector<VeltoSdkStoreEntry> parsed;
  // Starts at 3 so that a catalog without a revision has to reset it. Having none differs from
  // revision 0, which the last check accepts as a real value.
  std::optional<std::int32_t> revision = 3;
  std::string error;
  EXPECT_TRUE(VeltoSdkStoreConfig::TryParseBusinessConfig("{\"iap\":[]}", parsed, revision, error));
  EXPECT_TRUE(parsed.empty());
  EXPECT_FALSE(revision.has_value());
  EXPECT_TRUE(VeltoSdkStoreConfig::TryParseBusinessConfig("{\"revision\":0,\"iap\":[]}", parsed, revision, error));
  EXPECT_EQ(revision, 0);
}

TEST(StoreCatalogValidatorTest, ShippedFallbackIsAValidCatalogWithoutRevision) {
  std::ifstream file(std::string(NUMBLE_SOURCE_ASSETS) + "/StreamingAssets/config/store_fallback.json");
  std::stringstream text;
  // If the file cannot be opened the text stays empty and the validator refuses it, so a wrong
  // path fails the test instead of passing unnoticed.
  text << file.rdbuf();
  std::vector<VeltoSdkStoreEntry> parsed;
  std::optional<std::int32_t> revision;
  std::string error;
  ASSERT_TRUE(VeltoSdkStoreConfig::TryParseBusinessConfig(text.str(), parsed, revision, error)) << error;
  // A packaged catalog that carries a revision is rejected when loaded, so the shipped one must
  // not have any.
  EXPECT_FALSE(revision.has_value());
  EXPECT_GE(parsed.size(), 3u);
}

class StoreConfigTest : public testing::StoreHostFixture {
 protected:
  void SetUp() override {
    // The base setup runs before the subscription, so changes it may cause are not counted.
    StoreHostFixture::SetUp();
    changedToken = VeltoSdkStoreConfig::Changed.Subscribe([this] { ++changes; });
  }

  // Packaged files come from a folder of the test's own.
  void UsePackagedFallback(const std::string& text) {
    const std::filesystem::path file = data.Path() / "packaged" / VeltoSdkStoreConfig::BundledRelativePath;
    // An output stream does not create folders, so the parents must exist before the file is
    // opened.
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the packaged root points at it.
    std::ofstream(file) << text;
    engine::PackagedFiles::SetRoot(data.Path() / "packaged");
  }
  void UseCache(const std::string& text) {
    // Writes the stored text directly, without validation, which lets a test plant an invalid
    // cache. It has to come before Initialize, which is when the cache is read.
    engine::PreferenceStore::Instance().SetString(VeltoSdkStoreConfig::CacheKey, text);
  }
  std::string Cache() { return engine::PreferenceStore::Instance().GetString(VeltoSdkStoreConfig::CacheKey); }
  // Packaged reads are served in request order by one worker, so once a later read of the same file is
  // done, the catalog's read is too; two frames let its routine take the result.
  void LoadBundledNow() {
    // The wait is bounded, so a read that does not finish cannot hang the test.
    engine::PackagedFiles::ReadAsync(VeltoSdkStoreConfig::BundledRelativePath)->Wait(std::chrono::seconds(5));
    RunFrames(2);
  }

  int changes = 0;
  engine::Event<>::Token changedToken = 0;
};

TEST_F(StoreConfigTest, CacheIsAppliedAtInitializeAndPackagedFileThenIgnored) {
  // The two sources use different product ids, so the entry found at the end tells which one won.
  UsePackagedFallback(Catalog(-1, "bundled_item"));
  UseCache(Catalog(5, "cached_item"));
  VeltoSdkStoreConfig::Initialize();
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "cache");
  EXPECT_EQ(VeltoSdkStoreConfig::Revision(), 5);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "store config from cache: revision=5 entries=1"));
  LoadBundledNow();
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "cache");
  ASSERT_EQ(VeltoSdkStoreConfig::Current().size(), 1u);
  EXPECT_EQ(VeltoSdkStoreConfig::Current()[0].ProductId, "cached_item");
  // The single change is the cache being applied; the packaged file arriving later must not raise
  // another.
  EXPECT_EQ(changes, 1);
}

TEST_F(StoreConfigTest, PackagedFileAppliesWhenNothingElseIsCurrent) {
  UsePackagedFallback(Catalog(-1, "bundled_item"));
  UseCache("{\"revision\":1,\"iap\":[{}]}");  // an invalid cache stays stored and is ignored
  VeltoSdkStoreConfig::Initialize();
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "empty");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "store config rejected (cache): iap[0] productId is empty"));
  LoadBundledNow();
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "bundled");
  // The revision stays unset for a packaged catalog, which lets a server catalog of any revision
  // replace it.
  EXPECT_FALSE(VeltoSdkStoreConfig::Revision().has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "store config from bundled fallback: entries=1"));
  // Applying the packaged file does not touch the cache, not even one that was rejected.
  EXPECT_EQ(Cache(), "{\"revision\":1,\"iap\":[{}]}");
}

TEST_F(StoreConfigTest, PackagedFileWithRevisionIsRejected) {
  UsePackagedFallback(Catalog(3));
  VeltoSdkStoreConfig::Initialize();
  LoadBundledNow();
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "empty");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "store config rejected (bundled): invalid revision for source"));
  // A rejected catalog must not notify listeners, since the current content did not change.
  EXPECT_EQ(changes, 0);
}

TEST_F(StoreConfigTest, MissingPackagedFileKeepsCurrentContent) {
  engine::PackagedFiles::SetRoot(data.Path() / "nothing-here");
  VeltoSdkStoreConfig::Initialize();
  LoadBundledNow();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "store config bundled fallback unavailable; keeping current content"));
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "empty");
}

TEST_F(StoreConfigTest, WithoutRunnerThePackagedFileIsSkipped) {
  // The packaged read needs a runner for its routine. It is detached before Initialize because
  // that call is where the load would start.
  VeltoSdkStoreConfig::AttachRunner(nullptr);
  VeltoSdkStoreConfig::Initialize();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "store config bundled fallback skipped: runner not attached"));
}

TEST_F(StoreConfigTest, ServerCatalogOverPackagedOneAndPackagedArrivingLateIsNotApplied) {
  UsePackagedFallback(Catalog(-1, "bundled_item"));
  // The reply is queued before the request is made, so it can be delivered as soon as frames run.
  platform->catalogReplies.push_back(Envelope(200, 0, "", Catalog(0, "remote_item")));
  VeltoSdkStoreConfig::Initialize();
  // The request goes out while the packaged read is still pending, so both results are on their
  // way. The server's catalog must be the one that stays.
  VeltoSdkStoreConfig::EnsureFresh("ready");
  LoadBundledNow();
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "remote");
  EXPECT_EQ(VeltoSdkStoreConfig::Revision(), 0);
  EXPECT_EQ(VeltoSdkStoreConfig::Current()[0].ProductId, "remote_item");
  // The cache holds the server's catalog text exactly as sent, ready for the next Initialize.
  EXPECT_EQ(Cache(), Catalog(0, "remote_item"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "store catalog applied: revision=0 entries=1"));
}

TEST_F(StoreConfigTest, ServerCatalogOverBundledIsAppliedEvenAtRevisionZero) {
  UsePackagedFallback(Catalog(-1, "bundled_item"));
  VeltoSdkStoreConfig::Initialize();
  LoadBundledNow();
  // Confirms the starting state: with the packaged catalog current there is no accepted revision,
  // so 0 cannot be turned away as too low.
  ASSERT_EQ(VeltoSdkStoreConfig::Source(), "bundled");
  platform->catalogReplies.push_back(Envelope(200, 0, "", Catalog(0, "remote_item")));
  VeltoSdkStoreConfig::EnsureFresh("shop_open");
  RunFrames(2);
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "remote");
  EXPECT_EQ(VeltoSdkStoreConfig::Current()[0].ProductId, "remote_item");
}

// A server catalog with the product and revision that must be current after it arrives, plus the
// log line that explains the decision.
struct RevisionCase {
  const char* name;
  std::string serverCatalog;
  const char* expectedProduct;
  int expectedRevision;
  LogLevel level;
  std::string line;
};

// The fixture is already a GoogleTest test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StoreRevisionRules : public StoreConfigTest, public ::testing::WithParamInterface<RevisionCase> {};

TEST_P(StoreRevisionRules, AgainstCachedRevisionFive) {
  const RevisionCase& c = GetParam();
  const std::string cached = Catalog(5, "five");
  UseCache(cached);
  VeltoSdkStoreConfig::Initialize();
  platform->catalogReplies.push_back(Envelope(200, 0, "", c.serverCatalog));
  VeltoSdkStoreConfig::EnsureFresh("ready");
  RunFrames(3);
  EXPECT_EQ(VeltoSdkStoreConfig::Current().at(0).ProductId, c.expectedProduct);
  EXPECT_EQ(VeltoSdkStoreConfig::Revision(), c.expectedRevision);
  // An expected revision of 5 also means the server's catalog was turned down, in which case the
  // cache must still hold its original text. Otherwise it must hold the server's.
  EXPECT_EQ(Cache(), c.expectedRevision == 5 ? cached : c.serverCatalog);
  EXPECT_TRUE(log.Contains(c.level, c.line)) << c.line;
  EXPECT_EQ(platform->catalogRequestTimes.size(), 1u);  // none of these is retried
  EXPECT_FALSE(VeltoSdkStoreConfig::IsRefreshInFlight());
}

// Revision 4 is ignored as older than 5, and 6 replaces it. Equal revisions with different content
// keep what was accepted first and log a warning. A catalog without a revision passes the
// validator but is refused from the server. The last row shows that content is validated before
// revisions are weighed: 9 would win, but its iap is not an array.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreRevisionRules,
    ::testing::Values(
        RevisionCase{"Lower", Catalog(4, "four"), "five", 5, LogLevel::Info,
                     "store catalog ignored: remote revision 4 is lower than accepted 5"},
        RevisionCase{"SameRevisionOtherContent", Catalog(5, "other"), "five", 5, LogLevel::Warning,
                     "store catalog anomaly: revision 5 has different content; keeping accepted content"},
        RevisionCase{"Higher", Catalog(6, "six"), "six", 6, LogLevel::Info,
                     "store catalog applied: revision=6 entries=1"},
        RevisionCase{"WithoutRevision", Catalog(-1, "none"), "five", 5, LogLevel::Warning,
                     "store catalog rejected: revision must be a non-negative int"},
        RevisionCase{"InvalidProducts", "{\"revision\":9,\"iap\":7}", "five", 5, LogLevel::Warning,
                     "store config rejected (remote): iap is not an array"}),
    [](const ::testing::TestParamInfo<RevisionCase>& info) { return info.param.name; });

TEST_F(StoreConfigTest, IdenticalRevisionChangesNothing) {
  UseCache(Catalog(5, "five"));
  VeltoSdkStoreConfig::Initialize();
  // Read after Initialize, because applying the cache has already raised a change of its own.
  const int before = changes;
  platform->catalogReplies.push_back(Envelope(200, 0, "", Catalog(5, "five")));
  VeltoSdkStoreConfig::EnsureFresh("ready");
  RunFrames(3);
  EXPECT_EQ(changes, before);
  EXPECT_FALSE(log.Contains(LogLevel::Info, "store catalog applied"));
}

// One server reply, repeated for each attempt, and the total number of requests it should lead to,
// the first one included.
struct RetryCase {
  const char* name;
  std::string reply;
  std::size_t requests;
};

class StoreRefreshRetries : public StoreConfigTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(StoreRefreshRetries, RetryAfterOneAndTwoSecondsOnlyForTransientFailures) {
  // Five replies are more than the three requests expected at most, so the requests stop because
  // of the retry limit and not for want of an answer.
  for (int i = 0; i < 5; ++i) platform->catalogReplies.push_back(GetParam().reply);
  VeltoSdkStoreConfig::EnsureFresh("ready");
  // Ten seconds leave ample room for the waits of one and two seconds, so an unwanted fourth
  // request would have time to appear.
  RunSeconds(10);
  const std::vector<double>& times = platform->catalogRequestTimes;
  ASSERT_EQ(times.size(), GetParam().requests);
  if (times.size() == 3) {
    // The reply lands one frame after each request; the delay is counted from there.
    EXPECT_NEAR(times[1] - times[0], 1.0, 0.05);
    EXPECT_NEAR(times[2] - times[1], 2.0, 0.05);
  }
  EXPECT_FALSE(VeltoSdkStoreConfig::IsRefreshInFlight());
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "empty");
}

// Status 503 and a local SDK_NOT_READY are retried twice, giving three requests. The refusals 402
// and 403 end at once, and so does UNAUTHORIZED even under status 500, so the error text matters
// and not just the status. A 200 with a failed code, or a reply that is not an object, is final
// too.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreRefreshRetries,
    ::testing::Values(RetryCase{"Http503", Envelope(503, -1, "STORE_HTTP_503"), 3},
                      RetryCase{"LocalNotReady", Envelope(0, -1, "SDK_NOT_READY"), 3},
                      RetryCase{"Http403", Envelope(403, -1, ""), 1},
                      RetryCase{"Unauthorized", Envelope(500, -1, "UNAUTHORIZED"), 1},
                      RetryCase{"Http402", Envelope(402, -1, ""), 1},
                      RetryCase{"SuccessStatusFailedCode", Envelope(200, 7, ""), 1},
                      RetryCase{"NotAnObject", "[]", 1}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return info.param.name; });

TEST_F(StoreConfigTest, FailureLogNamesStatusCodeAndError) {
  platform->catalogReplies.push_back(Envelope(403, 12, ""));
  VeltoSdkStoreConfig::EnsureFresh("resume");
  RunFrames(2);
  // An empty error text is logged as "none", which keeps the field readable.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "store catalog failed: http=403 code=12 error=none"));
}

TEST_F(StoreConfigTest, EnsureFreshIsThrottledAndSkippedWhileInFlightOrNotReady) {
  VeltoSdkStoreConfig::EnsureFresh("ready");
  VeltoSdkStoreConfig::EnsureFresh("ready");  // in flight
  EXPECT_EQ(platform->catalogRequestTimes.size(), 1u);
  // No reply was queued in this test, so the request stayed open until this answer; that is what
  // kept the second call above in flight.
  ReplyCatalog(Envelope(200, 0, "", Catalog(1)));
  RunFrames(2);
  ASSERT_FALSE(VeltoSdkStoreConfig::IsRefreshInFlight());
  RunSeconds(59);
  VeltoSdkStoreConfig::EnsureFresh("resume");  // within 60 s of the last attempt
  EXPECT_EQ(platform->catalogRequestTimes.size(), 1u);
  // 59 s plus 1.1 s takes the clock past the 60 s limit, so from here on readiness is the sole
  // thing that can hold a request back.
  RunSeconds(1.1);
  VeltoSdkBridge::SetReady(false);
  VeltoSdkStoreConfig::EnsureFresh("resume");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "store catalog request: trigger=ready attempt=0"));
  EXPECT_EQ(platform->catalogRequestTimes.size(), 1u);
  VeltoSdkBridge::SetReady(true);
  // This goes out at once, which shows that the call refused for not being ready did not count as
  // an attempt and did not restart the 60 s.
  VeltoSdkStoreConfig::EnsureFresh("resume");
  EXPECT_EQ(platform->catalogRequestTimes.size(), 2u);
}

TEST_F(StoreConfigTest, ResetDuringPendingRequestDropsTheReply) {
  engine::PackagedFiles::SetRoot(data.Path() / "nothing-here");  // only the server could change the catalog
  UseCache(Catalog(5, "five"));
  VeltoSdkStoreConfig::Initialize();
  VeltoSdkStoreConfig::EnsureFresh("ready");
  // The reset happens while the first request is unanswered. It empties the catalog in memory, but
  // the stored cache is left alone, as the check further down shows.
  VeltoSdkStoreConfig::ResetInMemory();
  EXPECT_TRUE(VeltoSdkStoreConfig::Current().empty());
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "empty");
  VeltoSdkStoreConfig::EnsureFresh("ready");  // throttle and in-flight flag were reset too
  ASSERT_EQ(platform->catalogRequestTimes.size(), 2u);
  // Replies answer requests in order, so this one belongs to the first. Had its revision 9 been
  // accepted, the fresh revision 6 below would be ignored as lower.
  ReplyCatalog(Envelope(200, 0, "", Catalog(9, "stale")));  // answer to the cancelled request
  RunFrames(3);
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "empty");
  EXPECT_EQ(Cache(), Catalog(5, "five"));
  ReplyCatalog(Envelope(200, 0, "", Catalog(6, "fresh")));
  RunFrames(3);
  EXPECT_EQ(VeltoSdkStoreConfig::Current().at(0).ProductId, "fresh");
}

TEST_F(StoreConfigTest, DestroyedRunnerDoesNotLeaveARefreshInFlight) {
  VeltoSdkStoreConfig::EnsureFresh("ready");
  ASSERT_TRUE(VeltoSdkStoreConfig::IsRefreshInFlight());
  // The refresh routine ends with its runner. If the in-flight mark outlived it, later EnsureFresh
  // calls would be skipped.
  engine::GameObject::DestroyImmediate(&runner->gameObject());
  EXPECT_FALSE(VeltoSdkStoreConfig::IsRefreshInFlight());
}

TEST_F(StoreConfigTest, ShippedCatalogsShowEachPackWithAnIconOfItsOwn) {
  // An unreadable file yields empty text, on which the parser throws, so a missing catalog fails
  // the test.
  const auto read = [](const std::string& name) {
    std::ifstream file(std::string(NUMBLE_SOURCE_ASSETS) + "/StreamingAssets/config/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::ordered_json::parse(text.str());
  };
  const std::pair<const char*, nlohmann::ordered_json> catalogs[] = {
      {"packaged fallback", read("store_fallback.json")},
      {"local server", read("vtsdk_direct_config.json")["store"]["catalog"]}};
  for (const auto& [name, catalog] : catalogs) {
    SCOPED_TRACE(name);
    std::vector<VeltoSdkStoreEntry> parsed;
    std::optional<std::int32_t> revision;
    std::string error;
    // The validator takes text, so the parsed value is written out again; for the second catalog
    // this also lifts it out of the larger config around it.
    ASSERT_TRUE(VeltoSdkStoreConfig::TryParseBusinessConfig(catalog.dump(), parsed, revision, error)) << error;
    std::set<std::string> icons;
    for (const VeltoSdkStoreEntry& entry : parsed) {
      EXPECT_NE(VeltoSdkIconRegistry::Resolve(entry.IconKey), nullptr) << entry.ProductId << ": " << entry.IconKey;
      icons.insert(entry.IconKey);
    }
    // The set drops repeated keys, so its size equals the product count only when no two packs
    // share an icon.
    EXPECT_EQ(icons.size(), parsed.size()) << "every pack has its own icon";
  }
}

TEST_F(StoreConfigTest, TryGetEntryFindsOnlyEnabledProducts) {
  UseCache("{\"revision\":1,\"iap\":[{\"productId\":\"on\",\"priceUsd\":\"1\",\"rewards\":{\"1\":5}},"
           "{\"productId\":\"off\",\"priceUsd\":\"1\",\"enabled\":false,\"rewards\":{\"1\":5}}]}");
  VeltoSdkStoreConfig::Initialize();
  std::optional<VeltoSdkStoreEntry> entry;
  EXPECT_TRUE(VeltoSdkStoreConfig::TryGetEntry("on", entry));
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->Rewards, (VeltoRewardList{{1, 5}}));
  // A disabled product returns false but still fills the entry, so a caller can tell "not for
  // sale" from "not found", where the entry is empty.
  EXPECT_FALSE(VeltoSdkStoreConfig::TryGetEntry("off", entry));
  ASSERT_TRUE(entry.has_value());
  EXPECT_FALSE(entry->Enabled);
  // Ids are compared with letter case. The entry still holds the "off" product at this point, so
  // the check after the next line proves that a miss clears it.
  EXPECT_FALSE(VeltoSdkStoreConfig::TryGetEntry("ON", entry));
  EXPECT_FALSE(entry.has_value());
  EXPECT_FALSE(VeltoSdkStoreConfig::TryGetEntry("", entry));
}

TEST_F(StoreConfigTest, ChangeHandlerErrorIsLoggedAndTheApplyStands) {
  // The throwing handler is added before Initialize so that applying the cache triggers it. The
  // exception has to end in the log and must neither reach the caller nor undo the applied
  // catalog.
  VeltoSdkStoreConfig::Changed.Subscribe([] { throw std::runtime_error("boom"); });
  UseCache(Catalog(2));
  VeltoSdkStoreConfig::Initialize();
  EXPECT_EQ(VeltoSdkStoreConfig::Source(), "cache");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "store config change handler failed: boom"));
}

}  // namespace
}  // namespace Brambly::Sdk
