/*
 * Checks the manager that creates UI pages, puts them on layer roots, keeps a stack for going back
 * and decides which pop-up may show. Pages are looked up by a key made from their type; a first
 * show builds the object from its template and later shows reuse it. Stack pages can hide one
 * another, overlays stay outside the stack, and turn-taking pop-ups wait in a queue. The test
 * pages count their create, refresh, enter, tick and release calls, and the tests read those
 * counters between frames. Hiding an animated page takes frames, so many checks look both before
 * and after the animation.
 */
#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/ui/GameAudio.h"
#include "game/ui/NewvsUIsManagers.h"
#include "tests/game/ui/TestPages.h"
#include "tests/game/ui/GameUiFixture.h"

using engine::GameObject;
using engine::LogLevel;

namespace {

class NewvsUIsManagersTest : public GameUiFixture {
 protected:
  NewvsUIsManagers& Ui() { return NewvsUIsManagers::Instance(); }
  template <typename T>
  T& Shown(std::any data = {}) {
    // The page comes back even if it could not be shown: one that waits for its turn or failed to
    // load is registered as well. Callers therefore check isActive or the counters.
    Ui().ShowPage<T>(std::move(data));
    return *Ui().GetPage<T>();
  }
  static std::vector<std::string> ChildNames(GameObject* object) {
    std::vector<std::string> names;
    for (GameObject* child : object->Children()) names.push_back(child->Name());
    return names;
  }
};

TEST_F(NewvsUIsManagersTest, RootHoldsCameraLayersAndTheOnlyEventSystem) {
  // The stray event system has to exist before the manager is first used here, since setting up
  // the root is what removes it.
  GameObject* stale = GameObject::Create("EventSystem");
  engine::Handle<GameObject> staleHandle(stale);
  NewvsUIsManagers& manager = Ui();
  EXPECT_EQ(&NewvsUIsManagers::Instance(), &manager);
  GameObject& root = manager.gameObject();
  EXPECT_EQ(root.Name(), "UIRoot");
  EXPECT_EQ(root.Layer(), 5);
  EXPECT_FALSE(root.IsPersistent());
  EXPECT_FALSE(staleHandle);
  // The names are compared as an ordered list, so the sibling order of the layer roots is checked
  // along with their presence.
  EXPECT_EQ(ChildNames(&root),
            (std::vector<std::string>{"UICamera", "NormalRoot", "FixedRoot", "PopupRoot", "EventSystem"}));
  auto* camera = root.Find("UICamera")->GetComponent<engine::Camera>();
  EXPECT_EQ(manager.uiCamera.Get(), camera);
  // 32 is 1 << 5, so the camera draws layer 5 and nothing else, the layer the root and its
  // children are on.
  EXPECT_EQ(camera->CullingMask(), 32);
  EXPECT_EQ(camera->ClearFlags(), engine::CameraClearFlags::Depth);
  EXPECT_EQ(camera->transform().LocalPosition(), engine::Vec3(0, 0, -100));
  auto* canvas = root.GetComponent<engine::Canvas>();
  EXPECT_EQ(canvas->GetRenderMode(), engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->WorldCamera(), camera);
  auto* scaler = root.GetComponent<engine::CanvasScaler>();
  EXPECT_EQ(scaler->ReferenceResolution(), (engine::Vec2{1300, 2208}));
  EXPECT_EQ(scaler->GetScreenMatchMode(), engine::ScreenMatchMode::Expand);
  engine::RectTransform* layer = manager.fixedRoot->gameObject().rectTransform();
  EXPECT_EQ(layer->AnchorMin(), (engine::Vec2{0, 0}));
  EXPECT_EQ(layer->AnchorMax(), (engine::Vec2{1, 1}));
  EXPECT_EQ(layer->gameObject().Layer(), 5);
  EXPECT_NE(root.Find("EventSystem")->GetComponent<engine::EventSystem>(), nullptr);
}

TEST_F(NewvsUIsManagersTest, ShowingTwiceBuildsOneObjectAndRerunsTheShowSteps) {
  ScreenA& page = Shown<ScreenA>();
  // Ten frames let the enable animation finish, so the card is at full scale before the second
  // show restarts it.
  Frames(10);
  GameObject* card = page.pageObject->Find("Card");
  EXPECT_EQ(card->transform().LocalScale(), engine::Vec3::One());
  Ui().ShowPage<ScreenA>(std::string("again"));
  EXPECT_EQ(Ui().GetPage<ScreenA>(), &page);
  // Creation runs once for the page, while refresh and enter run again with every show, and the
  // new data replaces the old.
  EXPECT_EQ(page.created, 1);
  EXPECT_EQ(page.refreshed, 2);
  EXPECT_EQ(page.entered, 2);
  EXPECT_EQ(std::any_cast<std::string>(page.data), "again");
  EXPECT_EQ(ChildNames(&Ui().normalRoot->gameObject()), std::vector<std::string>{"TestScreenA"});
  EXPECT_EQ(Ui().PageList(), std::vector<NewParentUIPage*>{&page});
  Frames(1);  // the enable animation starts over from its start scale
  EXPECT_LT(card->transform().LocalScale().x, 1.0f);
  auto* ok = page.pageObject->Find("Card/Button_Ok")->GetComponent<engine::Button>();
  // Listeners are attached at creation. If a second show attached them again, one click would run
  // the handler twice.
  EXPECT_EQ(ok->OnClick().ListenerCount(), 1);
}

TEST_F(NewvsUIsManagersTest, NewObjectKeepsItsTemplateLayoutUnderItsLayerRoot) {
  PlainPage& page = Shown<PlainPage>();
  GameObject* object = page.pageObject.Get();
  EXPECT_EQ(object->Parent(), &Ui().fixedRoot->gameObject());
  // Position, size and scale must survive the move under the layer root, so they are compared with
  // the template's own values.
  EXPECT_EQ(page.PageRect()->AnchoredPosition(), (engine::Vec2{40, 30}));
  EXPECT_EQ(page.PageRect()->SizeDelta(), (engine::Vec2{500, 300}));
  EXPECT_EQ(object->transform().LocalScale(), engine::Vec3(0.5f, 0.5f, 1));
  EXPECT_EQ(Shown<OverlayPage>().pageObject->Parent(), &Ui().popupRoot->gameObject());
}

TEST_F(NewvsUIsManagersTest, ShowByNameUsesTheRegisteredPage) {
  ScreenA& page = Shown<ScreenA>();
  auto stranger = std::make_shared<ScreenA>();
  // The key is already taken, so the instance passed in is ignored and the registered page is
  // shown again.
  Ui().ShowPage(NewvsUIsManagers::KeyOf<ScreenA>(), stranger);
  EXPECT_EQ(Ui().GetPage<ScreenA>(), &page);
  EXPECT_EQ(page.entered, 2);
  EXPECT_EQ(stranger->entered, 0);
  EXPECT_EQ(NewvsUIsManagers::KeyOf<ScreenA>(), "ScreenA");
}

TEST_F(NewvsUIsManagersTest, HideOtherHidesStackPagesButNotOverlays) {
  PlainPage& plain = Shown<PlainPage>();
  OverlayPage& overlay = Shown<OverlayPage>();
  ScreenB& b = Shown<ScreenB>();  // no animators: the plain page hides at once
  EXPECT_FALSE(plain.isActive());
  EXPECT_TRUE(overlay.isActive());
  EXPECT_TRUE(b.isActive());
  // A page hidden by another keeps its place in the stack, which is what lets going back find it;
  // the overlay was never in it.
  EXPECT_EQ(Ui().PageList(), (std::vector<NewParentUIPage*>{&plain, &b}));

  Shown<PlainPage>();  // DoNothing hides nothing
  EXPECT_TRUE(b.isActive());
  // Showing a page that is already in the stack moves it to the top.
  EXPECT_EQ(Ui().GetTopPage(), &plain);
}

TEST_F(NewvsUIsManagersTest, BackReshowsTheLowerPageAndHidesTheUpper) {
  ScreenA& a = Shown<ScreenA>(1);
  // Without an argument ClosePage means going back, and that needs a second page in the stack to
  // return to.
  Ui().ClosePage();  // one page: nothing
  EXPECT_TRUE(a.isActive());
  ScreenB& b = Shown<ScreenB>();
  Frames(15);  // A's 0.2 s disable animation ends
  EXPECT_FALSE(a.pageObject->ActiveSelf());
  Ui().ClosePage();
  EXPECT_TRUE(a.pageObject->ActiveSelf());
  // Going back shows the page without data, so the 1 passed with the first show is gone.
  EXPECT_FALSE(a.data.has_value());
  EXPECT_EQ(a.entered, 2);
  EXPECT_FALSE(b.isActive());  // B has no animators
  EXPECT_EQ(Ui().PageList(), std::vector<NewParentUIPage*>{&a});
}

TEST_F(NewvsUIsManagersTest, ClosingAnOverlayRefreshesTheTopPageThenHidesAfterItsAnimation) {
  ScreenA& a = Shown<ScreenA>();
  OverlayPage& overlay = Shown<OverlayPage>();
  EXPECT_TRUE(Ui().PageList() == std::vector<NewParentUIPage*>{&a});
  Ui().ClosePage<OverlayPage>();
  // One refresh came from the show and one from the overlay's closing; the latter runs at once,
  // before the overlay has left the screen.
  EXPECT_EQ(a.refreshed, 2);
  EXPECT_TRUE(overlay.pageObject->ActiveSelf());
  Frames(8);  // 0.1 s
  EXPECT_FALSE(overlay.pageObject->ActiveSelf());
  EXPECT_FALSE(overlay.isActive());
}

TEST_F(NewvsUIsManagersTest, ClosingAnInactivePageOnlyLeavesTheStack) {
  PlainPage& plain = Shown<PlainPage>();
  Shown<ScreenB>();
  ASSERT_FALSE(plain.isActive());
  const int refreshed = plain.refreshed;
  // The page is already hidden, so there is nothing to animate or refresh. Its stack entry is
  // removed and ScreenB's remains.
  Ui().ClosePage(&plain);
  EXPECT_EQ(Ui().PageList().size(), 1u);
  EXPECT_EQ(plain.refreshed, refreshed);
}

TEST_F(NewvsUIsManagersTest, ErrorsAreLoggedAndChangeNothing) {
  engine::LogCapture log;
  ScreenA& a = Shown<ScreenA>();
  // A page whose template cannot be loaded is registered but not entered, is not put in the stack
  // and does not hide the page on screen.
  Ui().ShowPage<MissingPage>();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UI] Cannot load " + NewvsUIsManagers::KeyOf<MissingPage>() +
                                                " prefab at Resources/Prefabs/UI/NoSuchPage"));
  ASSERT_NE(Ui().GetPage<MissingPage>(), nullptr);
  EXPECT_EQ(Ui().GetPage<MissingPage>()->entered, 0);
  EXPECT_EQ(Ui().PageList(), std::vector<NewParentUIPage*>{&a});
  EXPECT_TRUE(a.isActive());

  // These five calls take separate error paths: an empty name, a missing instance, a null page,
  // and closing something never shown, by type and by name.
  Ui().ShowPage("", std::make_shared<ScreenB>());
  Ui().ShowPage("Nobody", nullptr);
  Ui().PopNode(nullptr);
  Ui().ClosePage<ScreenB>();
  Ui().ClosePage("Nobody");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UI] show page error with : maybe null instance."));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UI] show page error with :Nobody maybe null instance."));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UI] page popup is null."));
  EXPECT_TRUE(log.Contains(LogLevel::Error, NewvsUIsManagers::KeyOf<ScreenB>() + "havnt show yet!"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nobody havnt show yet!"));
  // A failed call registers nothing, neither the instance offered under an empty name nor the page
  // that was to be closed.
  EXPECT_EQ(Ui().GetPage<ScreenB>(), nullptr);
}

TEST_F(NewvsUIsManagersTest, PageWithoutRootAnimatorNeverDeactivatesOnHide) {
  ChildAnimatedPage& page = Shown<ChildAnimatedPage>();
  // A page without animators hides at once; this one differs in that its root has none but a child
  // does, and its object stays active however many of these frames pass.
  Ui().ClosePage(&page);
  Frames(10);
  EXPECT_TRUE(page.pageObject->ActiveSelf());
  EXPECT_TRUE(page.isPageActived);
}

TEST_F(NewvsUIsManagersTest, ShowDuringAHideKeepsThePageShown) {
  OverlayPage& overlay = Shown<OverlayPage>();
  Ui().ClosePage(&overlay);
  Shown<OverlayPage>();
  // The first hide would have ended after about six frames. The new show must cancel that ending,
  // or the page would vanish while it is in use.
  Frames(10);
  EXPECT_TRUE(overlay.pageObject->ActiveSelf());
}

// The overlay's close button counts its clicks; the overlay's disable animation lasts 0.1 s.
TEST_F(NewvsUIsManagersTest, AClosingPageTakesNoTapsUntilItIsShownAgain) {
  OverlayPage& overlay = Shown<OverlayPage>();
  auto* button = overlay.pageObject->Find("Button_Close")->GetComponent<engine::Button>();
  int clicks = 0;
  button->OnClick().AddListener("probe", [&clicks] { ++clicks; });
  const std::string path = NewvsUIsManagers::KeyOf<OverlayPage>() + ":Button_Close";
  // value() returns false when the reply has no "ok" entry, so a refused click counts as a failed
  // tap.
  const auto tap = [&path] { return engine::UiConsoleCommands::Click(path).value("ok", false); };
  ASSERT_TRUE(tap());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(overlay.TakesInput());

  Ui().ClosePage(&overlay);
  EXPECT_FALSE(overlay.TakesInput());
  Frames(2);
  ASSERT_TRUE(overlay.pageObject->ActiveSelf()) << "the fade is still on screen";
  // The console still reports success during the fade, because the tap does land on something; the
  // unchanged counter is what shows that the button did not get it.
  EXPECT_TRUE(tap());
  EXPECT_EQ(clicks, 1) << "a tap during the fade reached the closing page";

  Shown<OverlayPage>();
  // Input is back as soon as the page is shown again, without waiting for its enable animation.
  EXPECT_TRUE(tap());
  EXPECT_EQ(clicks, 2);
  Frames(10);
  EXPECT_TRUE(overlay.pageObject->ActiveSelf()) << "the earlier hide ended the new showing";
  EXPECT_TRUE(tap());
  EXPECT_EQ(clicks, 3);
}

TEST_F(NewvsUIsManagersTest, WorkOfAShowingDoesNothingOnceThatShowingIsOver) {
  OverlayPage& overlay = Shown<OverlayPage>();
  int runs = 0;
  // ForShowing ties the callback to the showing that is current now. The wrapper supplies the page
  // itself and passes on the remaining arguments.
  auto late = NewParentUIPage::ForShowing(overlay, [&runs](OverlayPage&, int step) { runs += step; });
  late(1);
  EXPECT_EQ(runs, 1);
  Ui().ClosePage(&overlay);
  late(1);
  EXPECT_EQ(runs, 1) << "ran after the hide started";
  Shown<OverlayPage>();
  late(1);
  EXPECT_EQ(runs, 1) << "ran in a later showing";
  // Wrapped during the new showing, so it runs. Adding 10 instead of 1 makes the sum tell which
  // wrapper ran: 1 + 10 = 11.
  NewParentUIPage::ForShowing(overlay, [&runs](OverlayPage&, int step) { runs += step; })(10);
  EXPECT_EQ(runs, 11);
}

// Overlays hide 0.1 s after they are closed; a waiting pop-up shows in the frame after its turn comes.
TEST_F(NewvsUIsManagersTest, PopUpsTakingTurnsShowOneAtATimeInTheOrderTheyWereDue) {
  Shown<ScreenA>();
  TurnPopUpA& a = Shown<TurnPopUpA>();
  TurnPopUpB& b = Shown<TurnPopUpB>();
  Shown<TurnPopUpA>();  // due again while open: shown again in place
  EXPECT_EQ(a.entered, 2);
  EXPECT_FALSE(b.isActive());
  EXPECT_TRUE(Ui().IsWaiting(&b));
  Shown<TurnPopUpB>(std::string("latest"));  // due again while waiting: keeps its place, takes the newer data
  // The open pop-up does not close by itself, so the second one is still waiting after any number
  // of frames.
  Frames(30);
  EXPECT_EQ(b.entered, 0);

  Ui().ClosePage(&a);
  // Six frames are the 0.1 s of the closing animation. The two that follow leave room for the
  // frame in which the waiting pop-up appears.
  Frames(6);
  EXPECT_FALSE(b.isActive()) << "shown while the other was still on screen";
  Frames(2);
  EXPECT_TRUE(b.isActive());
  // Two requests while waiting were merged into one showing, which carries the later data.
  EXPECT_EQ(b.entered, 1);
  EXPECT_EQ(std::any_cast<std::string>(b.data), "latest");
  EXPECT_FALSE(Ui().IsWaiting(&b));
}

TEST_F(NewvsUIsManagersTest, PopUpsWaitWhileAHolderIsOpenAndOneOnScreenShowsAgainAfterIt) {
  Shown<ScreenA>();
  TurnPopUpA& a = Shown<TurnPopUpA>();
  // Opening the holder sends the visible pop-up away and back into the queue, so it stops taking
  // input at once.
  HolderPage& holder = Shown<HolderPage>();
  EXPECT_FALSE(a.TakesInput()) << "a pop-up stayed over the holder";
  TurnPopUpB& b = Shown<TurnPopUpB>();
  Frames(60);
  EXPECT_FALSE(a.isActive());
  EXPECT_FALSE(b.isActive());

  Ui().ClosePage(&holder);
  Frames(6);
  EXPECT_FALSE(a.isActive()) << "shown over the closing holder";
  Frames(2);
  EXPECT_TRUE(a.isActive());
  EXPECT_EQ(a.entered, 2) << "shown again from the start";
  // The first pop-up was due earlier and keeps that precedence when it returns, so the second goes
  // on waiting.
  EXPECT_TRUE(Ui().IsWaiting(&b));
}

TEST_F(NewvsUIsManagersTest, AWaitingPopUpWhoseScreenHasGoneIsNotShown) {
  engine::LogCapture log;
  Shown<ScreenA>();
  // With the holder open, the pop-up can only queue. It belongs to ScreenA, the screen on top at
  // that moment.
  HolderPage& holder = Shown<HolderPage>();
  TurnPopUpA& a = Shown<TurnPopUpA>();
  // ScreenB takes ScreenA's place before the turn comes, so the pop-up is dropped from the queue
  // rather than shown over the wrong screen.
  Shown<ScreenB>();
  Ui().ClosePage(&holder);
  Frames(30);
  EXPECT_FALSE(a.isActive());
  EXPECT_EQ(a.entered, 0);
  EXPECT_FALSE(Ui().IsWaiting(&a));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "is not shown: the screen it was due on has gone"));
}

TEST_F(NewvsUIsManagersTest, TicksActivePagesEveryFrame) {
  PlainPage& plain = Shown<PlainPage>();
  ScreenB& b = Shown<ScreenB>();
  Frames(3);
  EXPECT_EQ(b.ticks, 3);
  // Showing ScreenB hid the plain page before the first frame ran, so it never got a tick.
  EXPECT_EQ(plain.ticks, 0);
}

TEST_F(NewvsUIsManagersTest, ReleaseForLogoutStartsAFreshPageFromItsTemplate) {
  ScreenA& old = Shown<ScreenA>();
  // The handle is copied first, because the release empties the page's own.
  engine::Handle<GameObject> oldObject = old.pageObject;
  NewvsUIsManagers::ReleaseForLogout();
  EXPECT_EQ(old.released, 1);
  EXPECT_FALSE(old.pageObject);
  EXPECT_EQ(Ui().GetPage<ScreenA>(), nullptr);
  EXPECT_EQ(Ui().GetTopPage(), nullptr);
  ScreenA& fresh = Shown<ScreenA>();
  // A count of 1 shows a new page instance; reusing the old one would have made it 2.
  EXPECT_EQ(fresh.created, 1);
  EXPECT_NE(fresh.pageObject.Get(), oldObject.Get());
  Frames(1);
}

TEST_F(NewvsUIsManagersTest, ConsoleClicksResolvePageNames) {
  Shown<ScreenA>();
  // The card grows during the enable animation, so the click waits until its button has reached
  // full size.
  Frames(10);
  // A click path is the page's key, a colon and then the child path below the page object.
  const auto reply = engine::UiConsoleCommands::Click(NewvsUIsManagers::KeyOf<ScreenA>() + ":Card/Button_Ok");
  EXPECT_EQ(reply.value("ok", false), true) << reply.dump();
  EXPECT_EQ(reply.value("hit", ""), "Button_Ok");
}

}  // namespace
