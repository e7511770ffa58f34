/*
 * Exercises GameToast from the call to Show through its queue to the pixels on the screen. A toast
 * gets an id, then either takes one of three places or waits in the queue until a place is free
 * and the minimum interval has passed; it fades in, holds, fades out and gives its place to the
 * next. The clock is fixed at 60 frames per second, so a frame count is an exact time: the default
 * display of 2.5 s is 150 frames. Most checks read the active and pending lists of the one shared
 * instance.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/ui/GameToast.h"
#include "game/ui/NewvsUIsManagers.h"
#include "tests/game/ui/TestPages.h"
#include "tests/game/ui/GameUiFixture.h"

using engine::GameObject;
using Options = GameToast::Options;

namespace {

// Entries are owned by the toast lists through unique_ptr, so a reference taken from Shown() or
// Queued() must not be used once that toast has expired or been hidden.
class GameToastTest : public GameUiFixture {
 protected:
  using Options = GameToast::Options;  // the toast's, not the engine fixture's Options()

  static const std::vector<std::unique_ptr<GameToast::Entry>>& Shown() { return GameToast::Instance().Active(); }
  static const std::vector<std::unique_ptr<GameToast::Entry>>& Queued() { return GameToast::Instance().Pending(); }
  // Ids in display order, oldest first, so one comparison checks both which toasts are shown and
  // their order.
  static std::vector<int> ShownIds() {
    std::vector<int> ids;
    for (const auto& e : Shown()) ids.push_back(e->id);
    return ids;
  }
  // Skips the wait between two activations: several toasts shown in a row are all active before a
  // frame has run.
  static Options Immediate() {
    Options o;
    o.immediate = true;
    return o;
  }
  static float Alpha(const GameToast::Entry& e) { return e.group->Alpha(); }
  static engine::RectTransform& Box(const GameToast::Entry& e) { return *e.box->rectTransform(); }
};

// Show returns 0 when it shows nothing, so 0 is never a valid id.
TEST_F(GameToastTest, BlankTextShowsNothingAndCreatesNoOverlay) {
  EXPECT_EQ(GameToast::Show(" \t\n"), 0);
  EXPECT_EQ(GameToast::Show(""), 0);
  EXPECT_EQ(GameToast::Existing(), nullptr);
  GameToast::HideAll();  // no overlay: nothing to do
  EXPECT_EQ(GameToast::Existing(), nullptr);
}

TEST_F(GameToastTest, OverlayIsAPersistentTopCanvasThatTakesNoPointer) {
  GameToast::Show("hello");
  GameObject& overlay = GameToast::Instance().gameObject();
  EXPECT_EQ(overlay.Name(), "GameToastOverlay");
  EXPECT_TRUE(overlay.IsPersistent());
  EXPECT_EQ(overlay.GetComponent<engine::Canvas>()->SortingOrder(), 32767);
  EXPECT_FALSE(overlay.GetComponent<engine::CanvasGroup>()->BlocksRaycasts());
  EXPECT_NE(overlay.Find("SafeArea/Toast/Text"), nullptr);

  // A button under the toast still takes the tap.
  GameObject* page = engine::RectTransform::CreateObject("Page");
  page->AddComponent<engine::Canvas>();
  page->AddComponent<engine::GraphicRaycaster>();
  GameObject* buttonObject = engine::RectTransform::CreateObject("Under", page);
  // Stretched over its whole parent with no size of its own, the button lies under the toast
  // wherever the anchor puts it.
  buttonObject->rectTransform()->SetAnchors({0, 0}, {1, 1});
  buttonObject->rectTransform()->SetSizeDelta({0, 0});
  buttonObject->AddComponent<engine::Image>();
  int clicks = 0;
  buttonObject->AddComponent<engine::Button>()->OnClick().AddListener([&] { ++clicks; });
  Frames(20);
  // The overlay has its own canvas, so the toast's centre goes through that canvas to become the
  // screen point to click.
  const engine::Vec3 centre = Box(*Shown().front()).Position();
  const engine::Vec2 screen = overlay.GetComponent<engine::Canvas>()->WorldToScreen(centre);
  EXPECT_EQ(engine::EventSystem::Click(screen), buttonObject);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GameToastTest, FourthToastWaitsForAFreePlace) {
  std::vector<int> ids;
  for (const char* text : {"one", "two", "three", "four"}) ids.push_back(GameToast::Show(text));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(ShownIds(), std::vector<int>{1});
  EXPECT_EQ(Queued().size(), 3u);
  // The first toast is active straight after Show, so its time is noted here. The loop notes the
  // time of each later one in the frame it appears, and the tolerance of 1e-6 below absorbs
  // rounding in the summed clock.
  std::vector<double> activated{engine::Time::UnscaledTime()};
  while (Shown().size() < 3) {
    const std::size_t before = Shown().size();
    Frames(1);
    if (Shown().size() > before) activated.push_back(engine::Time::UnscaledTime());
  }
  EXPECT_GE(activated[1] - activated[0], GameToast::MinInterval - 1e-6);
  EXPECT_GE(activated[2] - activated[1], GameToast::MinInterval - 1e-6);
  Frames(120);  // 2 s: all three still showing, the fourth still queued
  EXPECT_EQ(ShownIds(), (std::vector<int>{1, 2, 3}));
  while (Shown().back()->id != 4) Frames(1);
  EXPECT_EQ(ShownIds(), (std::vector<int>{2, 3, 4}));  // it took the first one's place when that expired
  EXPECT_GE(engine::Time::UnscaledTime() - activated[0], 2.5 - 1e-6);
}

// Covers what happens to a toast that finds all three places taken: it is refused, it pushes out
// the oldest, or it waits. The first two must leave the queue empty, or the exact count to
// MaxQueued at the end would be off.
TEST_F(GameToastTest, FullScreenPoliciesDropReplaceOrQueue) {
  for (const char* text : {"a", "b", "c"}) GameToast::Show(text, Immediate());
  ASSERT_EQ(ShownIds(), (std::vector<int>{1, 2, 3}));
  Frames(10);
  Options drop;
  drop.queuePolicy = GameToast::QueuePolicy::DropNewest;
  EXPECT_EQ(GameToast::Show("dropped", drop), 0);
  EXPECT_EQ(ShownIds(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Queued().empty());

  Options replace;
  replace.queuePolicy = GameToast::QueuePolicy::ReplaceOldest;
  EXPECT_EQ(GameToast::Show("newest", replace), 5);  // the dropped toast used up id 4
  EXPECT_EQ(ShownIds(), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(Shown().back()->text, "newest");

  for (int i = 0; i < GameToast::MaxQueued; ++i) EXPECT_NE(GameToast::Show("queued " + std::to_string(i)), 0);
  EXPECT_EQ(GameToast::Show("one too many"), 0);
  EXPECT_EQ(Queued().size(), static_cast<std::size_t>(GameToast::MaxQueued));
}

TEST_F(GameToastTest, HigherPriorityLeavesTheQueueFirst) {
  for (const char* text : {"a", "b", "c"}) GameToast::Show(text, Immediate());
  // The low toast is queued first and keeps the default priority, so plain order of arrival would
  // show it first.
  GameToast::Show("low");
  Options urgent;
  urgent.priority = 5;
  const int high = GameToast::Show("high", urgent);
  // Hiding a shown toast frees a place, and the frames after it give the queue time to fill it.
  GameToast::Hide(1);
  Frames(10);
  EXPECT_EQ(Shown().back()->id, high);
  EXPECT_EQ(Queued().front()->text, "low");
}

TEST_F(GameToastTest, CoinGainsMergeIntoOneToastThatRestartsItsDisplay) {
  NewGamesPlayersPrefsManagers& prefs = NewGamesPlayersPrefsManagers::Instance();
  prefs.Init();
  prefs.SetTokenNotificationsReady(true);
  prefs.SaveData(NewGamesPlayersPrefsManagers::PlayerToken, 100);
  // 200 frames are 3.33 s, longer than the 2.5 s display, so the gain of 100 cannot merge with
  // those that follow.
  Frames(200);  // let that first gain's toast expire
  int total = 100;
  for (int gain : {5, 10, 20}) {
    total += gain;
    prefs.SaveData(NewGamesPlayersPrefsManagers::PlayerToken, total);
    Frames(24);  // 0.4 s apart
  }
  ASSERT_EQ(Shown().size(), 1u);
  const GameToast::Entry& toast = *Shown().front();
  EXPECT_EQ(toast.text, "coin +35");
  EXPECT_EQ(toast.options.amount, 35);
  // Since the last gain 24 + 110 = 134 frames have passed, fewer than 150, but since the first one
  // 72 + 110 = 182. Without a restart the toast would be gone by now. Another 20 frames make 154
  // and end it.
  Frames(110);  // 2.23 s since the last merge, 3 s since the first gain: the display started again
  EXPECT_EQ(Shown().size(), 1u);
  Frames(20);
  EXPECT_TRUE(Shown().empty());

  // The loop left the total at 135. Saving 136 and then 138 gives gains of 1 and 2, and the 0.6 s
  // between them is too long to merge, while 0.4 s above was not.
  prefs.SaveData(NewGamesPlayersPrefsManagers::PlayerToken, total + 1);
  Frames(36);  // 0.6 s later a gain starts a toast of its own
  prefs.SaveData(NewGamesPlayersPrefsManagers::PlayerToken, total + 3);
  Frames(10);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[0]->text, "coin +1");
  EXPECT_EQ(Shown()[1]->text, "coin +2");
}

// Both calls come in the same frame, well inside the 0.2 s window. The second returns the first
// one's id and changes that toast in place, so the two texts never stand side by side.
TEST_F(GameToastTest, MergeWithoutFormatterTakesTheNewText) {
  Options keyed;
  keyed.mergeKey = "sdk.payment";
  keyed.mergeWindow = 0.2f;
  const int first = GameToast::Show("Purchasing", keyed);
  EXPECT_EQ(GameToast::Show("Payment successful", keyed), first);
  EXPECT_EQ(Queued().size() + Shown().size(), 1u);
  EXPECT_EQ(Shown().front()->text, "Payment successful");
  GameToast::ClearByKey("sdk.payment");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(GameToastTest, OpacityFadesInHoldsAndFadesOut) {
  GameToast::Show("fade");
  const GameToast::Entry& toast = *Shown().front();
  EXPECT_EQ(Alpha(toast), 0);
  // Alpha rises linearly: 0.083 / 0.15 is about 0.56. At the last check 140 frames have run, and
  // 0.17 / 0.25 leaves about 0.67.
  Frames(5);  // 0.083 s of 0.15
  EXPECT_NEAR(Alpha(toast), 5.0 / 60 / 0.15, 0.01);
  Frames(60);
  EXPECT_EQ(Alpha(toast), 1);
  Frames(75);  // 2.33 s: 0.17 s left of the 0.25 s fade-out
  EXPECT_NEAR(Alpha(toast), (2.5 - 140.0 / 60) / 0.25, 0.01);
}

TEST_F(GameToastTest, ManualCloseStaysFullyVisibleUntilHidden) {
  Options manual;
  manual.manualClose = true;
  const int id = GameToast::Show("stays", manual);
  // 600 frames are 10 s, four times the default display.
  Frames(600);
  ASSERT_EQ(ShownIds(), std::vector<int>{id});
  EXPECT_EQ(Alpha(*Shown().front()), 1);
  GameToast::Hide(id);
  EXPECT_TRUE(Shown().empty());
  // The box is still found under the overlay: hiding switches its object off and does not destroy
  // it.
  EXPECT_FALSE(GameToast::Instance().gameObject().Find("SafeArea/Toast")->ActiveSelf());
}

TEST_F(GameToastTest, LongTextIsCutAfterFourLinesWithAnEllipsis) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  GameToast::Show(text, Immediate());
  // One frame lets the label be laid out before its text and lines are read.
  Frames(1);
  engine::Text& label = *Shown().front()->label;
  const std::string shown = label.GetText();
  ASSERT_GE(shown.size(), 3u);
  // The comparison takes the last three bytes, which fits only as long as Ellipsis is three bytes
  // long.
  EXPECT_EQ(shown.substr(shown.size() - 3), GameToast::Ellipsis);
  EXPECT_EQ(label.Lines().size(), 4u);
  // A reverse search limited to position 0 is a starts-with test: what is left before the ellipsis
  // must be the unchanged beginning of the text.
  EXPECT_EQ(text.rfind(shown.substr(0, shown.size() - 3), 0), 0u);  // a prefix of the text
  EXPECT_EQ(label.FontSize(), 60);  // the tips template's text size
  EXPECT_EQ(Shown().front()->text, text);  // the toast keeps its whole text
}

TEST_F(GameToastTest, SceneChangeClearsEveryToast) {
  // An empty scene is enough, since it is the load itself that must clear both the shown and the
  // queued toasts.
  engine::SceneManager::RegisterScene(0, [] {});
  GameToast::Show("before");
  GameToast::Show("queued");
  engine::SceneManager::LoadScene(0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(GameToast::Show("after"), 3);  // ids are never reused, and nextShow was reset
  // No frame has run since the first toast, so this one would still be waiting for the minimum
  // interval if the scene change had not reset it.
  EXPECT_EQ(Shown().size(), 1u);
}

// Three toasts over a test page: stacked downwards from the anchor in order of arrival, 12 units apart,
// centred, and drawn above the page.
TEST_F(GameToastTest, ThreeToastsStackUnderTheAnchorInTheScreenshot) {
  NewvsUIsManagers::Instance().ShowPage<BackdropPage>();
  GameToast::Show("coin +35", Immediate());
  GameToast::Show("Payment successful", Immediate());
  GameToast::Show("A longer message that wraps over more than one line inside its rounded box", Immediate());
  Frames(2);
  ASSERT_EQ(Shown().size(), 3u);
  const float H = 2208;  // canvas units: 650 x 1104 pixels at scale 0.5
  // Positions count from the canvas centre with y upwards, so an anchor of 0.5 would be 0. The
  // first box is centred on the anchor, and half its height gives its top edge.
  float expectedTop = H * (GameToast::Defaults.anchor.y - 0.5f) + Box(*Shown()[0]).SizeDelta().y / 2;
  for (const auto& entry : Shown()) {
    const engine::RectTransform& box = Box(*entry);
    EXPECT_NEAR(box.AnchoredPosition().x, 0, 0.01);
    EXPECT_NEAR(box.AnchoredPosition().y + box.SizeDelta().y / 2, expectedTop, 0.01) << entry->text;
    EXPECT_GT(box.SizeDelta().y, 40);  // padding alone is 40
    // The next top follows from this box's bottom edge: a box 100 high centred at 0 ends at -50,
    // and with a gap of 12 the next begins at -62.
    expectedTop = box.AnchoredPosition().y - box.SizeDelta().y / 2 - GameToast::Gap;
  }
  EXPECT_GT(Box(*Shown()[2]).SizeDelta().y, Box(*Shown()[1]).SizeDelta().y);  // two lines

  const std::filesystem::path file = dataDir / "toasts.png";
  ASSERT_TRUE(engine::UiRenderer::Screenshot(file));
  // The screenshot lies in the test's own data folder; setting NUMBLE_KEEP_SHOTS to an existing
  // folder keeps a copy there, replacing the one from an earlier run.
  if (const char* keep = std::getenv("NUMBLE_KEEP_SHOTS")) std::filesystem::copy_file(file, std::filesystem::path(keep) / "toasts.png", std::filesystem::copy_options::overwrite_existing);
  // The pixel checks read this capture. At scale 0.5 the canvas centre is pixel (325, 552), and 2
  // canvas units make one pixel.
  auto shot = engine::UiRenderer::Capture();
  ASSERT_NE(shot, nullptr);
  // Canvas units to screenshot pixels (y down from the top, origin at the centre in canvas units).
  const auto pixel = [&](float x, float y) { return shot->PixelArgb(static_cast<int>(325 + x / 2), static_cast<int>(552 - y / 2)); };
  // The boxes' deep purple, not the page's light blue or yellow.
  const auto isDark = [](std::uint32_t argb) {
    // Each channel is shifted out of the ARGB value and has its own upper limit, with blue allowed
    // the most because the boxes are purple.
    return ((argb >> 16) & 0xff) < 90 && ((argb >> 8) & 0xff) < 80 && (argb & 0xff) < 160;
  };
  for (const auto& entry : Shown()) {
    const engine::RectTransform& box = Box(*entry);
    // The sample lies 12 units, or 6 pixels, inside the left edge at half the box's height, away
    // from the rounded corners.
    const float leftInside = box.AnchoredPosition().x - box.SizeDelta().x / 2 + 12;
    EXPECT_TRUE(isDark(pixel(leftInside, box.AnchoredPosition().y))) << entry->text;
  }
  const engine::RectTransform& first = Box(*Shown()[0]);
  // 10 units, or 5 pixels, above the first box's top edge.
  EXPECT_FALSE(isDark(pixel(0, first.AnchoredPosition().y + first.SizeDelta().y / 2 + 10)));  // the page above
  const engine::RectTransform& last = Box(*Shown()[2]);
  // 4 units, or 2 pixels, below the last box: a box drawn taller than its size would darken this
  // point.
  EXPECT_FALSE(isDark(pixel(0, last.AnchoredPosition().y - last.SizeDelta().y / 2 - 4)));  // the gap below
}

}  // namespace
