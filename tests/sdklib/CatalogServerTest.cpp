/*
 * Checks how the library answers store catalog requests: the envelope around the catalog, injected
 * failures and the revision it serves. Request makes the call with a fresh callback, lets the
 * library settle and returns the pairs of request id and envelope text that came back. A test has
 * to start the library first, and can then change the replies through SdkControls or by restarting
 * with another configuration.
 */
#include <gtest/gtest.h>

#include "engine/platform/InteropException.h"
#include "sdklib/SdkControls.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

class CatalogServerTest : public SdkLibraryTest {
 protected:
  // Requests the catalog and waits for the library to finish; the envelopes that came back.
  std::vector<std::pair<std::string, std::string>> Request(const std::string& requestId) {
    // A new callback for each request keeps the replies of earlier ones out of the result. An
    // empty result means that no reply came by the time the library had settled.
    auto callback = std::make_shared<FakeCatalogCallback>();
    Call("requestStoreCatalog", {requestId, callback});
    Settle();
    return callback->Results();
  }
};

TEST_F(CatalogServerTest, AnswersOnceWithTheEnvelopeAroundTheRevisionedCatalog) {
  Start();
  const auto results = Request("req-1");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, "req-1");
  const Json envelope = Json::parse(results[0].second);
  EXPECT_EQ(envelope["httpStatus"], 200);
  EXPECT_EQ(envelope["code"], 0);
  EXPECT_EQ(envelope["error_code"], "");
  EXPECT_EQ(envelope["data"]["revision"], 3);
  EXPECT_EQ(envelope["data"]["iap"].size(), 2u);
  EXPECT_EQ(envelope["data"]["iap"][0]["productId"], "gems_small");
}

TEST_F(CatalogServerTest, InjectedStatusFailsTheRepliesAndTimeoutSendsNone) {
  Start(TestConfig({{"store", {{"httpStatus", 503}}}}));
  Json envelope = Json::parse(Request("a").at(0).second);
  EXPECT_EQ(envelope["httpStatus"], 503);
  EXPECT_EQ(envelope["error_code"], "STORE_HTTP_503");
  EXPECT_EQ(envelope["data"], Json::object());

  // Status 0 withholds the reply altogether, unlike 503, which still sends an envelope. The change
  // applies to the running library without a restart.
  velto_local::SdkControls::Update([](auto& o) { o.catalogStatus = 0; });
  EXPECT_TRUE(Request("b").empty());
  velto_local::SdkControls::Update([](auto& o) { o.catalogStatus = 200; });
  EXPECT_EQ(Json::parse(Request("c").at(0).second)["httpStatus"], 200);
}

TEST_F(CatalogServerTest, ServedRevisionNeverGoesBackToALowerConfiguredOne) {
  Start(TestConfig({{"store", {{"catalog", {{"revision", 7}}}}}}));
  Restart();  // the configured revision is 3 now
  EXPECT_EQ(Json::parse(Request("x").at(0).second)["data"]["revision"], 7);
  // 8 is above the 7 served so far, so this catalog is taken whole, including its empty product
  // list.
  Restart(TestConfig({{"store", {{"catalog", {{"revision", 8}, {"iap", Json::array()}}}}}}));
  const Json data = Json::parse(Request("y").at(0).second)["data"];
  EXPECT_EQ(data["revision"], 8);
  EXPECT_TRUE(data["iap"].empty());
}

TEST_F(CatalogServerTest, CallbackMustImplementTheCatalogInterface) {
  Start();
  // The snapshot provider is a valid host object of the wrong interface, and the call itself
  // throws instead of answering later.
  EXPECT_THROW(Call("requestStoreCatalog", {"r", provider}), engine::InteropException);
}

}  // namespace
}  // namespace sdktest
