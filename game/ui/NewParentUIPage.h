#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/ui/NewParentObject.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Transform;
}  // namespace engine

// Layer root a page's UI object goes under; None leaves it where its template put it.
enum class NewvsUIsPagesTypes : std::int32_t { Normal = 0, Fixed = 1, PopUp = 2, None = 3 };
// HideOther: showing the page hides the other stack pages. NeedBack: an overlay that never enters the
// stack; closing it refreshes the top stack page. DoNothing: enters the stack, hides nothing.
enum class NewvsUIsPagesModes : std::int32_t { DoNothing = 0, HideOther = 1, NeedBack = 2 };
enum class NewvsUIsPagesColliders : std::int32_t { None = 0 };

// A screen or overlay: a plain object owning one UI object made from its template. The page manager shows,
// stacks, ticks and closes pages; page classes override the hooks (TemplatePathName, OnCreate, OnEnter, ...).
//
// A showing lasts from a show until the next hide starts. The page takes input only during a showing: the
// moment its hide starts, the controls under it stop responding (its disable animation may still run), and
// work a showing started that finishes later (ForShowing) does nothing once the showing is over.
class NewParentUIPage : public NewParentObject, public std::enable_shared_from_this<NewParentUIPage> {
 public:
  using PageCallback = std::function<void()>;

  NewParentUIPage(NewvsUIsPagesTypes pageType, NewvsUIsPagesModes pageMode, NewvsUIsPagesColliders pageCollider);
  ~NewParentUIPage() override = default;
  NewParentUIPage(const NewParentUIPage&) = delete;
  NewParentUIPage& operator=(const NewParentUIPage&) = delete;

  virtual std::string TemplatePathName() { return ""; }
  virtual void Show();
  // The asynchronous show hook; the base does nothing.
  virtual void Show(PageCallback callback);
  virtual void Active();
  virtual void Refresh() {}
  virtual void OnCreate() {}
  virtual void OnEnter() {}
  virtual void Reset() {}
  virtual void DoEnableAnimation();
  virtual void DoDisableAnimation(PageCallback callback);
  virtual void OnTick() {}
  virtual void Hide();
  virtual void OnRelease() {}

  bool isActive() const;
  bool CheckIfNeedBack() const { return mode == NewvsUIsPagesModes::NeedBack; }
  // Shown, and no hide has started since.
  bool TakesInput() const;
  // Shown and its enable animation still playing: on screen, but not yet as it will rest.
  bool IsOpening() const;
  // The number of the latest show (shows since construction).
  std::uint64_t Showing() const { return showCount; }
  // Whether `showing` is the showing in progress.
  bool IsShowing(std::uint64_t showing) const { return showing == showCount && TakesInput(); }
  // `action(page, args...)` bound to the page's current showing: it does nothing once that showing is over
  // (a hide started, or the page was shown again) or the page object was dropped.
  template <typename P, typename F>
  static auto ForShowing(P& page, F action) {
    std::weak_ptr<NewParentUIPage> weak = page.weak_from_this();
    return [weak, showing = page.Showing(), action = std::move(action)](auto&&... args) {
      auto alive = weak.lock();
      if (alive && alive->IsShowing(showing)) {
        std::invoke(action, static_cast<P&>(*alive), std::forward<decltype(args)>(args)...);
      }
    };
  }
  // Self-closing pop-ups take turns: the manager shows one at a time and queues the others.
  virtual bool TakesTurns() const { return false; }
  // An overlay that pop-ups taking turns never cover: they wait while it is open.
  virtual bool HoldsPopUps() const { return false; }
  // OnRelease, then forget the UI object (which stays in the scene).
  void Destroy();
  // Plays `animName` of the target's NewvUIsAnimators, or calls back at once when it has none.
  static void RunAnimation(engine::GameObject* target, const std::string& animName, PageCallback callback);
  static void RunAnimation(engine::Transform* target, const std::string& animName, PageCallback callback);

  engine::Transform* PageTransform() const;
  engine::RectTransform* PageRect() const;  // null for a template without a rectangle
  // The page class's name ("NewvsUIsGamesStarts"): the registry key of pages shown by class.
  std::string ClassName() const;

  std::any data;              // page data of the last show; reset when a hide completes
  bool isAsyncUI = false;     // cleared whenever the UI object is created
  bool isPageActived = false;
  NewvsUIsPagesTypes type;
  NewvsUIsPagesModes mode;
  NewvsUIsPagesColliders collider;
  engine::Handle<engine::GameObject> pageObject;  // the page's root UI object, null until the first show

 private:
  // Loads and anchors the UI object; false (logged) when the template is missing.
  bool CreatePageObject();
  void AnchorUnderLayerRoot();
  // Lets the controls under the page respond, or not; the page's own opacity groups are left as authored.
  void SetInputOpen(bool open);

  // Shows since construction: a hide whose animation ends after a newer show must not deactivate the page.
  std::uint64_t showCount = 0;
  bool hiding = false;                            // a hide started since the latest show
  int openingSteps = 0;                           // enable animations of the latest show still playing
  engine::Handle<engine::CanvasGroup> inputGate;  // added to the UI object; interactable only while showing
};
