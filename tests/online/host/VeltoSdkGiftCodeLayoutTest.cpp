#include "online/host/VeltoSdkGiftCodeLayout.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Template.h"
#include "tests/engine/core/EngineFixture.h"

namespace Brambly::Sdk {
namespace {

// The page's shape: a 1000-wide root carrying the layout, a panel, and inside it an 800-wide background
// placed off centre.
const char* const PageTemplate = R"({
  "name": "GiftCode", "rect": {"sizeDelta": [1000, 2000]},
  "components": [{"type": "VeltoSdkGiftCodeLayout", "panel": "Panel", "background": "Panel/Background"}],
  "children": [{"name": "Panel", "children": [
    {"name": "Background", "rect": {"sizeDelta": [800, 600], "anchoredPosition": [10, -20]}}]}]})";

class VeltoSdkGiftCodeLayoutTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    VeltoSdkGiftCodeLayout::RegisterTemplateType();
    auto page = std::make_shared<engine::Template>("Test/GiftCode", engine::Template::Json::parse(PageTemplate));
    root = page->Instantiate();
    ASSERT_NE(root, nullptr);
    layout = root->GetComponent<VeltoSdkGiftCodeLayout>();
    ASSERT_NE(layout, nullptr);
    panel = root->Find("Panel")->rectTransform();
  }

  // Scale k of the panel and the position that puts the background's centre at the layout's centre.
  void ExpectPanel(float k) const {
    EXPECT_NEAR(panel->LocalScale().x, k, 1e-4);
    EXPECT_NEAR(panel->LocalScale().z, k, 1e-4);
    EXPECT_NEAR(panel->AnchoredPosition().x, -10 * k, 1e-3);
    EXPECT_NEAR(panel->AnchoredPosition().y, 20 * k, 1e-3);
  }

  engine::GameObject* root = nullptr;
  VeltoSdkGiftCodeLayout* layout = nullptr;
  engine::RectTransform* panel = nullptr;
};

constexpr float Fit = 1000 * 0.75f / 800;  // scale at which the background spans 75% of the layout

TEST_F(VeltoSdkGiftCodeLayoutTest, PopsOpenFromHalfSizeOverASixthOfASecond) {
  EXPECT_TRUE(layout->panel && layout->background);
  ExpectPanel(Fit * 0.5f);
  engine::Engine::RunFrames(5);  // half way: eased 0.5, so 0.75 of full size
  ExpectPanel(Fit * 0.75f);
  engine::Engine::RunFrames(5);
  ExpectPanel(Fit);
  engine::Engine::RunFrames(30);
  ExpectPanel(Fit);
}

TEST_F(VeltoSdkGiftCodeLayoutTest, FollowsSizeChangesAndReopensOnEveryEnable) {
  engine::Engine::RunFrames(10);
  root->rectTransform()->SetSizeDelta({2000, 2000});
  engine::Engine::RunFrames(1);
  ExpectPanel(2 * Fit);
  root->SetActive(false);
  root->SetActive(true);
  ExpectPanel(2 * Fit * 0.5f);
}

TEST_F(VeltoSdkGiftCodeLayoutTest, DoesNothingWithoutAMeasurableFrame) {
  engine::Engine::RunFrames(10);
  root->Find("Panel/Background")->rectTransform()->SetSizeDelta({0, 600});
  panel->SetLocalScale({3, 3, 3});
  engine::Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 3);
  layout->panel = nullptr;
  root->Find("Panel/Background")->rectTransform()->SetSizeDelta({800, 600});
  engine::Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 3);
}

}  // namespace
}  // namespace Brambly::Sdk
