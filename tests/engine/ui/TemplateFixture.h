#pragma once
#include "engine/platform/Resources.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Template.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {

// UiFixture reading resources from the test templates and sprites under tests/data/ui.
class TemplateFixture : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Resources::SetRoot(NUMBLE_TEST_DATA "/ui/Resources");
    Template::ClearCache();
    Sprites::ClearCache();
  }
  void TearDown() override {
    Template::ClearCache();
    Sprites::ClearCache();
    UiFixture::TearDown();
  }
};

}  // namespace engine::testing
