/*
 * Drives a page through its showings: a show instantiates the template if the page has no UI
 * object yet, raises the show counter and opens the input gate before the hooks and enable
 * animations run. A hide closes the gate at once but deactivates the object only when the disable
 * animation calls back. Both kinds of animation callback compare the counter, so one left over
 * from an earlier showing changes nothing.
 */
#include "game/ui/NewParentUIPage.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Template.h"
#include "game/ui/GameAudio.h"
#include "game/ui/NewvUIsAnimators.h"
#include "game/ui/NewvsUIsManagers.h"
#include "game/ui/NewvsUIsPagesAnimators.h"

using engine::GameObject;

NewParentUIPage::NewParentUIPage(NewvsUIsPagesTypes pageType, NewvsUIsPagesModes pageMode,
                                 NewvsUIsPagesColliders pageCollider)
    : NewParentObject(NewvObjectsEnums::GoCtrl), type(pageType), mode(pageMode), collider(pageCollider) {}

// The class is polymorphic, so typeid of the dereferenced pointer gives the derived page's type,
// not this base.
std::string NewParentUIPage::ClassName() const { return NewvsUIsManagers::TypeName(typeid(*this)); }

engine::Transform* NewParentUIPage::PageTransform() const {
  GameObject* object = pageObject.Get();
  return object ? &object->transform() : nullptr;
}

engine::RectTransform* NewParentUIPage::PageRect() const {
  GameObject* object = pageObject.Get();
  return object ? object->rectTransform() : nullptr;
}

void NewParentUIPage::Show() {
  // A page with an empty template path goes on without a UI object. A failed load returns before
  // the counter changes, so the next show tries again.
  if (!pageObject && !TemplatePathName().empty() && !CreatePageObject()) return;
  ++showCount;
  hiding = false;
  // Steps left from an interrupted showing are forgotten here; their callbacks carry the older
  // counter value and so cannot decrement the new count.
  openingSteps = 0;
  SetInputOpen(true);
  NewvsUIsManagers::Instance().PopNode(this);
  Active();
  Refresh();
  OnEnter();
  GameAudio::BindButtons(pageObject.Get());
  DoEnableAnimation();
}

void NewParentUIPage::Show(PageCallback) {}

void NewParentUIPage::Active() {
  if (GameObject* object = pageObject.Get()) object->SetActive(true);
  isPageActived = true;
}

bool NewParentUIPage::CreatePageObject() {
  const std::string path = TemplatePathName();
  GameObject* object = engine::Template::Instantiate(path);
  if (!object) {
    engine::Log::Error("[UI] Cannot load " + ClassName() + " prefab at Resources/" + path);
    return false;
  }
  pageObject = object;
  // A group of the framework's own, after any authored one: fades and the authored flags stay the template's.
  inputGate = object->AddComponent<engine::CanvasGroup>();
  AnchorUnderLayerRoot();
  OnCreate();
  isAsyncUI = false;
  return true;
}

// Keeps the template's layout (anchored position and size, or local position, and scale) under the layer root.
void NewParentUIPage::AnchorUnderLayerRoot() {
  NewvsUIsManagers* manager = NewvsUIsManagers::Existing();
  GameObject* object = pageObject.Get();
  if (!manager || !object) return;
  engine::Transform& pose = object->transform();
  engine::RectTransform* rect = object->rectTransform();
  // The layout is read before reparenting and written back afterwards, so the order of these steps
  // must stay.
  const engine::Vec3 scale = pose.LocalScale();
  const engine::Vec3 position = pose.LocalPosition();
  const engine::Vec2 anchored = rect ? rect->AnchoredPosition() : engine::Vec2{};
  const engine::Vec2 size = rect ? rect->SizeDelta() : engine::Vec2{};
  if (engine::Transform* layer = manager->LayerRoot(type)) object->SetParent(&layer->gameObject(), false);
  if (rect) {
    rect->SetAnchoredPosition(anchored);
    rect->SetSizeDelta(size);
  } else {
    pose.SetLocalPosition(position);
  }
  pose.SetLocalScale(scale);
}

void NewParentUIPage::SetInputOpen(bool open) {
  if (engine::CanvasGroup* gate = inputGate.Get()) gate->SetInteractable(open);
}

bool NewParentUIPage::TakesInput() const { return isActive() && !hiding; }

void NewParentUIPage::Hide() {
  hiding = true;
  SetInputOpen(false);
  // If a hide starts at count 3 and the page is shown again before the animation ends, the count
  // is 4 and the callback leaves the page active with its data. The page must be owned by a
  // shared_ptr, or the lock below fails and the hide never completes.
  const std::uint64_t hiddenAt = showCount;
  std::weak_ptr<NewParentUIPage> self = weak_from_this();
  DoDisableAnimation([self, hiddenAt] {
    auto page = self.lock();
    if (!page || page->showCount != hiddenAt) return;
    if (GameObject* object = page->pageObject.Get()) object->SetActive(false);
    page->isPageActived = false;
    page->data.reset();
  });
}

void NewParentUIPage::DoDisableAnimation(PageCallback callback) {
  GameObject* object = pageObject.Get();
  auto animators = object ? object->GetComponentsInChildren<NewvsUIsPagesAnimators>(false)
                          : std::vector<NewvsUIsPagesAnimators*>{};
  // With nothing to play, or no UI object, the callback runs before this returns, so Hide finishes
  // within its own call.
  if (animators.empty()) {
    if (callback) callback();
    return;
  }
  for (NewvsUIsPagesAnimators* animator : animators) {
    if (!animator->gameObject().ActiveInHierarchy()) continue;
    const bool onRoot = &animator->gameObject() == object;
    animator->RunAnimation(NewvUIEDAnimatorData::AniType::Disable, onRoot ? callback : PageCallback());
  }
}

void NewParentUIPage::DoEnableAnimation() {
  GameObject* object = pageObject.Get();
  if (!object) return;
  for (NewvsUIsPagesAnimators* animator : object->GetComponentsInChildren<NewvsUIsPagesAnimators>(false)) {
    if (animator->gameObject().ActiveInHierarchy()) {
      // Counted before the animation starts, so a callback that runs at once still balances it. A
      // hide makes pending callbacks do nothing and can leave the count above zero, which is why
      // IsOpening also checks TakesInput.
      ++openingSteps;
      animator->RunAnimation(NewvUIEDAnimatorData::AniType::Enable,
                             ForShowing(*this, [](NewParentUIPage& page) { --page.openingSteps; }));
    }
  }
}

bool NewParentUIPage::IsOpening() const { return openingSteps > 0 && TakesInput(); }

bool NewParentUIPage::isActive() const {
  const GameObject* object = pageObject.Get();
  // The flag covers a page without a UI object, which Active still marks as shown.
  return (object && object->ActiveSelf()) || isPageActived;
}

void NewParentUIPage::Destroy() {
  // The hook runs while the handle is still set, so it can reach the UI object. With the handle
  // cleared, a later show instantiates the template again.
  OnRelease();
  pageObject = engine::Handle<GameObject>();
}

void NewParentUIPage::RunAnimation(GameObject* target, const std::string& animName, PageCallback callback) {
  // A null target counts as one without an animator, so the caller's continuation still runs.
  NewvUIsAnimators* animator = target ? target->GetComponent<NewvUIsAnimators>() : nullptr;
  if (animator) {
    animator->RunAnimation(animName, std::move(callback));
  } else if (callback) {
    callback();
  }
}

void NewParentUIPage::RunAnimation(engine::Transform* target, const std::string& animName, PageCallback callback) {
  RunAnimation(target ? &target->gameObject() : nullptr, animName, std::move(callback));
}
