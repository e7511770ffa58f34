/*
 * Carries a page from a show request through the registry, an optional wait for its turn, the back
 * stack and finally its release. The registry owns the pages, while the tick list and the stack
 * hold raw pointers to them, so those pointers must go before the pages are freed. Update runs
 * each frame: it frees the pages released earlier, ticks the active ones and then lets a waiting
 * pop-up through. Page hooks can call back into the manager, which is why several loops work on
 * copies.
 */
#include "game/ui/NewvsUIsManagers.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/ui/GameToast.h"
#include "game/ui/NewvUIsTemplateComponents.h"

using engine::GameObject;

// A manager that is marked destroyed, or whose object is, counts as missing, so the call after a
// teardown builds a new root.
NewvsUIsManagers& NewvsUIsManagers::Instance() {
  if (!Existing()) InitRoot();
  return *instance.Get();
}

NewvsUIsManagers* NewvsUIsManagers::Existing() {
  NewvsUIsManagers* kept = instance.Get();
  return kept && !kept->IsDestroyed() && !kept->gameObject().IsDestroyed() ? kept : nullptr;
}

// The demangled name serves as the page's registry key, so a class Shop in namespace game gets the
// key game::Shop. __cxa_demangle returns memory from malloc, hence the free deleter; if it fails,
// the raw type name is used.
std::string NewvsUIsManagers::TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

void NewvsUIsManagers::OnCreate() {
  instance = this;
  // The automation console's "click Page:Child" finds pages by their registry key.
  engine::UiConsoleCommands::SetPageResolver([](std::string_view pageName) -> GameObject* {
    // The manager is looked up on each call and not captured, so a resolver that outlives its root
    // finds nothing instead of following a dead pointer.
    NewvsUIsManagers* manager = Existing();
    NewParentUIPage* page = manager ? manager->GetPage(std::string(pageName)) : nullptr;
    return page ? page->pageObject.Get() : nullptr;
  });
}

void NewvsUIsManagers::OnDestroy() {
  GameToast::HideAll();
  // Pages may hold subscriptions made in OnCreate; release them before the registry frees them.
  for (const auto& [key, page] : pageDict) page->Destroy();
  // Cleared only if it still points here, so the late destruction of an old root cannot unset a
  // newer one.
  if (instance.Get() == this) instance = engine::Handle<NewvsUIsManagers>();
}

void NewvsUIsManagers::ShowPage(const std::string& pageName, PagePtr pageInstance, std::any pageData) {
  CoreShowPage(pageName, std::move(pageInstance), nullptr, std::move(pageData), false);
}

// A page already in the registry is used again with its state; the factory runs only when there is
// none.
void NewvsUIsManagers::ShowPageByKey(const std::string& key, std::any pageData) {
  const auto factory = Factories().find(key);
  if (factory == Factories().end()) {
    engine::Log::Error("[UI] no page is registered under " + key);
    return;
  }
  auto it = pageDict.find(key);
  PagePtr page = it != pageDict.end() ? it->second : factory->second();
  CoreShowPage(key, std::move(page), nullptr, std::move(pageData), false);
}

// The map is built on first use, so classes can register during static initialization in whatever
// order that happens.
std::map<std::string, NewvsUIsManagers::PageFactory>& NewvsUIsManagers::Factories() {
  static std::map<std::string, PageFactory> factories;
  return factories;
}

void NewvsUIsManagers::ShowPage(const std::string& pageName, PagePtr pageInstance, PageCallback callback,
                                std::any pageData) {
  CoreShowPage(pageName, std::move(pageInstance), std::move(callback), std::move(pageData), true);
}

// The other ways to show a page end here. The order matters: register the page, record the screen
// it is due on, decide whether it waits, clear the pop-ups under a holder, and only then show it.
void NewvsUIsManagers::CoreShowPage(const std::string& pageName, PagePtr pageInstance, PageCallback callback,
                                    std::any pageData, bool isAsync) {
  if (!pageInstance || pageName.empty()) {
    engine::Log::Error("[UI] show page error with :" + pageName + " maybe null instance.");
    return;
  }
  auto it = pageDict.find(pageName);
  // The registered page wins over the instance passed in, so one key never has two live pages in
  // the registry.
  PagePtr page = it != pageDict.end() ? it->second : pageInstance;
  if (it == pageDict.end()) {
    pageDict.emplace(pageName, page);
    updateList.push_back(page.get());
  }
  // Recorded before the show, since showing can change which page is on top of the stack.
  PendingShow show = DueOnScreen(page, std::move(callback), std::move(pageData), isAsync);
  if (page->TakesTurns() && MustWait(*page)) {
    Wait(std::move(show));
    return;
  }
  if (page->HoldsPopUps()) WithdrawPopUpsUnder(*page);
  ShowNow(std::move(show));
}

// With an empty stack the screen stays an empty pointer and its showing 0, which ScreenGone later
// matches against a stack that is still empty.
NewvsUIsManagers::PendingShow NewvsUIsManagers::DueOnScreen(PagePtr page, PageCallback callback, std::any data,
                                                           bool isAsync) const {
  PendingShow show{std::move(page), std::move(callback), std::move(data), isAsync, {}, 0};
  if (NewParentUIPage* top = GetTopPage()) {
    show.screen = top->weak_from_this();
    show.screenShowing = top->Showing();
  }
  return show;
}

void NewvsUIsManagers::ShowNow(PendingShow show) {
  // The data is set first so that the page can already read it while Show runs.
  show.page->data = std::move(show.data);
  if (show.isAsync) {
    show.page->Show(std::move(show.callback));
  } else {
    show.page->Show();
  }
}

// A pop-up already open is shown again in place (it stays its full time from now).
bool NewvsUIsManagers::MustWait(const NewParentUIPage& page) const {
  if (page.isActive()) return false;
  // A non-empty queue is reason enough to wait, even when nothing is open. If B is queued and C
  // falls due just after A has closed, C lines up behind B instead of overtaking it.
  return !waiting.empty() || TurnTaken(&page);
}

// Tests both kinds of page, holders and turn-takers, and counts only active ones. `except` lets a
// page ignore itself; null ignores nobody.
bool NewvsUIsManagers::TurnTaken(const NewParentUIPage* except) const {
  return std::any_of(updateList.begin(), updateList.end(), [except](const NewParentUIPage* page) {
    return page != except && (page->HoldsPopUps() || page->TakesTurns()) && page->isActive();
  });
}

bool NewvsUIsManagers::IsWaiting(const NewParentUIPage* page) const {
  return std::any_of(waiting.begin(), waiting.end(), [page](const PendingShow& show) { return show.page.get() == page; });
}

// A pop-up due again while it waits keeps its place and shows with the latest data.
void NewvsUIsManagers::Wait(PendingShow show) {
  for (PendingShow& queued : waiting) {
    if (queued.page != show.page) continue;
    // Data, callback and mode are replaced, but the screen recorded by the first request stays, so
    // a repeated request does not tie the pop-up to a newer screen.
    queued.data = std::move(show.data);
    queued.callback = std::move(show.callback);
    queued.isAsync = show.isAsync;
    return;
  }
  waiting.push_back(std::move(show));
}

// Only pop-ups in a showing: one that has begun to close is finished.
void NewvsUIsManagers::WithdrawPopUpsUnder(const NewParentUIPage& holder) {
  // Walking backwards while pushing to the front keeps registration order: for A then B, B is
  // pushed first and A goes ahead of it, and both come before pop-ups that were already waiting.
  for (auto it = updateList.rbegin(); it != updateList.rend(); ++it) {
    NewParentUIPage* page = *it;
    if (page == &holder || !page->TakesTurns() || !page->TakesInput()) continue;
    // Made before Hide, so it captures the data and the screen as they are while the pop-up is
    // open. The callback is left out and does not run again on the second showing.
    PendingShow again = DueOnScreen(page->shared_from_this(), nullptr, page->data, false);
    page->Hide();
    waiting.push_front(std::move(again));
  }
}

// Shows at most one pop-up per call. Entries whose screen has gone are dropped on the way, so a
// stale one at the front does not hold back the next.
void NewvsUIsManagers::ShowWaitingPopUp() {
  while (!waiting.empty() && !TurnTaken(nullptr)) {
    PendingShow next = std::move(waiting.front());
    waiting.pop_front();
    if (!ScreenGone(next)) {
      ShowNow(std::move(next));
      return;
    }
    engine::Log::Info("[UI] " + next.page->ClassName() + " is not shown: the screen it was due on has gone");
  }
}

// The same page on top is not enough, because it may have been closed and opened again in between:
// a pop-up recorded at showing 4 is dropped when the page is now at showing 5.
bool NewvsUIsManagers::ScreenGone(const PendingShow& show) const {
  const PagePtr screen = show.screen.lock();
  if (GetTopPage() != screen.get()) return true;
  return screen && screen->Showing() != show.screenShowing;
}

void NewvsUIsManagers::PopNode(NewParentUIPage* page) {
  if (!page) {
    engine::Log::Error("[UI] page popup is null.");
    return;
  }
  if (GameObject* object = page->pageObject.Get()) object->SetAsLastSibling();
  // Pages for which this is true are raised within their layer but stay off the stack, and they
  // hide nothing beneath them.
  if (page->CheckIfNeedBack()) return;
  // Removing the page first keeps it on the stack only once: showing A again on the stack A, B, C
  // gives B, C, A.
  std::erase(pageList, page);
  pageList.push_back(page);
  HideOldNodes();
}

void NewvsUIsManagers::HideOldNodes() {
  if (pageList.empty() || pageList.back()->mode != NewvsUIsPagesModes::HideOther) return;
  // Starts just below the top and ends at the bottom: with three pages it visits 1, then 0.
  // Testing before the decrement keeps the unsigned index from being used after it wraps.
  for (std::size_t i = pageList.size() - 1; i-- > 0;) {
    if (pageList[i]->isActive()) pageList[i]->Hide();
  }
}

// The stack must not be empty on entry, as pop_back requires an element; both callers check this.
void NewvsUIsManagers::PopAndReshowTop() {
  pageList.pop_back();
  if (pageList.empty()) return;
  NewParentUIPage* top = pageList.back();
  // The page is shown again with empty data, which replaces what it was last shown with.
  CoreShowPage(KeyOfPage(top), top->shared_from_this(), nullptr, {}, false);
}

void NewvsUIsManagers::ClosePage() {
  // The last page on the stack cannot be closed by going back, so the screen is never left empty
  // this way.
  if (pageList.size() < 2) return;
  NewParentUIPage* closing = pageList.back();
  PopAndReshowTop();
  // The closing page has already left the stack, so HideOldNodes no longer reaches it and it has
  // to be hidden here.
  closing->Hide();
}

// What happens depends on the page's state. An inactive page is only taken off the stack, the top
// page gives way to the one beneath, and an active page that lives outside the stack makes the top
// page refresh before it is hidden.
void NewvsUIsManagers::ClosePage(NewParentUIPage* target) {
  if (!target) return;
  if (!target->isActive()) {
    auto it = std::find(pageList.begin(), pageList.end(), target);
    if (it != pageList.end()) pageList.erase(it);
    return;
  }
  if (!pageList.empty() && pageList.back() == target) {
    PopAndReshowTop();
  } else if (target->CheckIfNeedBack() && !pageList.empty()) {
    pageList.back()->Refresh();
  }
  target->Hide();
}

void NewvsUIsManagers::ClosePageByKey(const std::string& pageName, const char* missingSuffix) {
  auto it = pageDict.find(pageName);
  if (it == pageDict.end()) {
    engine::Log::Error(pageName + missingSuffix);
    return;
  }
  PagePtr keep = it->second;  // a hide hook may clear the registry
  ClosePage(keep.get());
}

NewParentUIPage* NewvsUIsManagers::GetPage(const std::string& pageName) const {
  auto it = pageDict.find(pageName);
  return it == pageDict.end() ? nullptr : it->second.get();
}

NewParentUIPage* NewvsUIsManagers::GetTopPage() const { return pageList.empty() ? nullptr : pageList.back(); }

void NewvsUIsManagers::Update() {
  // By now the handlers that released these pages in an earlier frame have returned, so dropping
  // what may be the last reference is possible.
  released.clear();
  // Pages shown or released by a tick only count from the next frame.
  std::vector<PagePtr> ticking;
  // The copy keeps the pages alive and the loop valid even if a tick clears the registry and the
  // tick list.
  for (NewParentUIPage* page : updateList) ticking.push_back(page->shared_from_this());
  for (const PagePtr& page : ticking) {
    // Checked right before each tick, so a page hidden by an earlier one in the same frame is
    // skipped.
    if (page->isActive()) page->OnTick();
  }
  // Comes after the ticks, so a pop-up can follow in the same frame in which a tick closed the one
  // before it.
  ShowWaitingPopUp();
}

void NewvsUIsManagers::ReleaseForLogout() {
  NewvsUIsManagers* manager = Existing();
  if (!manager) return;
  // Destroy runs on a copy of the registry, because a page's hooks may change the map while it is
  // being walked.
  std::vector<PagePtr> pages;
  for (const auto& [key, page] : manager->pageDict) pages.push_back(page);
  for (const PagePtr& page : pages) page->Destroy();
  manager->ClearAllPanel();
}

void NewvsUIsManagers::ClearAllPanel() {
  GameToast::HideAll();
  ClearList();
  ClearPanelDict();
}

void NewvsUIsManagers::ClearList() { pageList.clear(); }

// The pages are freed at the next frame: a release may start inside a page's own handler.
void NewvsUIsManagers::ClearPanelDict() {
  // Moving the pointers delays the freeing, and the raw tick list is emptied along with the map.
  // The stack is not touched here, so ClearList has to go with this call, as in ClearAllPanel.
  for (auto& [key, page] : pageDict) released.push_back(std::move(page));
  pageDict.clear();
  updateList.clear();
  waiting.clear();
}

// A page can be registered under a name chosen by the caller, so the map is searched by pointer
// first; the class name is only the fallback for an unregistered page.
std::string NewvsUIsManagers::KeyOfPage(const NewParentUIPage* page) const {
  for (const auto& [key, registered] : pageDict) {
    if (registered.get() == page) return key;
  }
  return page->ClassName();
}

engine::Transform* NewvsUIsManagers::LayerRoot(NewvsUIsPagesTypes type) const {
  switch (type) {
    case NewvsUIsPagesTypes::Normal:
      return normalRoot;
    case NewvsUIsPagesTypes::Fixed:
      return fixedRoot;
    case NewvsUIsPagesTypes::PopUp:
      return popupRoot;
    case NewvsUIsPagesTypes::None:
      break;
  }
  return nullptr;
}

namespace {

// A layer root stretched over the UI root; creation order alone sets its drawing order.
engine::Transform* CreateLayerRoot(GameObject* uiRoot, const char* name) {
  GameObject* layer = engine::RectTransform::CreateObject("canvas", uiRoot);
  layer->SetLayer(NewvsUIsManagers::UiLayer);
  layer->SetName(name);
  engine::RectTransform* rect = layer->rectTransform();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  rect->SetLocalScale(engine::Vec3::One());
  return rect;
}

}  // namespace

// Builds the whole UI tree. Component classes are registered first so that templates can already
// use them, and the manager is added before the camera and layers because their pointers are
// stored in it.
void NewvsUIsManagers::InitRoot() {
  NewvUIsTemplateComponents::Register();
  GameObject* uiRoot = engine::RectTransform::CreateObject("UIRoot");
  uiRoot->SetLayer(UiLayer);
  NewvsUIsManagers* manager = uiRoot->AddComponent<NewvsUIsManagers>();
  instance = manager;
  auto* canvas = uiRoot->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  canvas->SetPixelPerfect(true);
  uiRoot->AddComponent<engine::GraphicRaycaster>();
  manager->root = &uiRoot->transform();

  GameObject* cameraObject = GameObject::Create("UICamera", uiRoot);
  cameraObject->SetLayer(UiLayer);
  cameraObject->transform().SetLocalPosition({0, 0, -100});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetClearFlags(engine::CameraClearFlags::Depth);
  // The camera draws UiLayer alone, so objects created for the UI have to be put on that layer to
  // be visible.
  camera->SetCullingMask(1 << UiLayer);
  camera->SetClipPlanes(-50, 50);
  canvas->SetWorldCamera(camera);
  manager->uiCamera = camera;

  auto* scaler = uiRoot->AddComponent<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({ReferenceWidth, ReferenceHeight});
  scaler->SetScreenMatchMode(engine::ScreenMatchMode::Expand);

  // These three calls run from back to front: fixed pages draw over normal ones, and pop-ups over
  // both.
  manager->normalRoot = CreateLayerRoot(uiRoot, "NormalRoot");
  manager->fixedRoot = CreateLayerRoot(uiRoot, "FixedRoot");
  manager->popupRoot = CreateLayerRoot(uiRoot, "PopupRoot");

  // An event system left in the scene is destroyed at once, before the new one is created under
  // the UI root, so the two do not exist side by side.
  if (GameObject* old = GameObject::FindInScenes("EventSystem")) GameObject::DestroyImmediate(old);
  GameObject* events = GameObject::Create("EventSystem", uiRoot);
  events->SetLayer(UiLayer);
  events->AddComponent<engine::EventSystem>();
}
