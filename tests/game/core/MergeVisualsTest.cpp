#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/core/NewvMergesScoreControllers.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::GameObject;
using GameBoards::Quiet;

// What a player sees of a cell changing number and of a merge's score labels.
class MergeVisualsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Reboot(SavedGame(Quiet(), {1, 1}));
    Play();
  }
  static std::shared_ptr<NewvMergesItemControllers> CellAt(int column, int line) {
    return Game().NewvMergesItemControllerss.at(column).at(line);
  }
  static std::string SpriteOf(const NewvMergesItemControllers& cell) {
    const auto* image = cell.CtrlObject()->GetComponent<engine::Image>();
    return image && image->GetSprite() ? image->GetSprite()->Name() : "<none>";
  }
  // The most opaque of the graphics drawn for the object and below it.
  static float DrawnAlpha(const GameObject* object) {
    float alpha = 0;
    for (const engine::OrderedGraphic& drawn : engine::CanvasOrder::Collect()) {
      for (const GameObject* o = &drawn.graphic->gameObject(); o; o = o->Parent()) {
        if (o == object) alpha = std::max(alpha, drawn.groupAlpha * drawn.graphic->GetColor().a);
      }
    }
    return alpha;
  }
  // A rectangle in the world the game page is drawn in.
  static engine::Rect InWorld(const GameObject& object) {
    const auto corners = object.rectTransform()->WorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  }
};

// The number changes at the narrowest point of the cell's animation, and by then the card that landed on it
// has faded away: the cell never shows the card's value over its new number.
TEST_F(MergeVisualsTest, ADroppedCardIsGoneWhenTheCellShowsItsNewNumber) {
  const auto cell = CellAt(2, 2);
  const std::string before = SpriteOf(*cell);
  const engine::Handle<GameObject> card(Game().NewCardControllers.front()->CtrlObject());
  ASSERT_TRUE(Drop(2, 2));
  float narrowed = 1;  // the old number's scale in the last frame it was shown
  for (int frames = 0; SpriteOf(*cell) == before && frames < 60; ++frames) {
    narrowed = cell->CtrlTransform()->LocalScale().x;
    Frames(1);
  }
  ASSERT_NE(SpriteOf(*cell), before) << "the number changed";
  EXPECT_LT(narrowed, 0.8f) << "at the narrowest point";
  EXPECT_LE(DrawnAlpha(card.Get()), 0.01f) << "the card has faded out";
}

// A merge's score label appears over the edge between its cell and the one above, not on the cell's digits.
TEST_F(MergeVisualsTest, AScoreLabelStartsAboveItsCellsDigits) {
  const auto cell = CellAt(2, 1);
  auto* page = Page<NewvsUIsGamesRuns>();
  const auto popup = NewGamesEntitysManagers::Instance().CreateScore(page->MergeEffectFrame(), 20, cell->Position());
  ASSERT_TRUE(popup && popup->CtrlObject());
  engine::Canvas::RefreshRoots();
  const engine::Rect box = InWorld(*cell->CtrlObject());
  for (const auto* text : popup->CtrlObject()->GetComponentsInChildren<engine::Text>(true)) {
    const engine::Rect label = InWorld(text->gameObject());
    EXPECT_GE(label.Center().y, box.YMax() - box.height * 0.05f) << text->gameObject().Name();
  }
}

}  // namespace
