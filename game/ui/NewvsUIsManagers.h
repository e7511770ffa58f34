#pragma once
#include <any>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// The page manager on the "UIRoot" object: builds the UI root on first use, keeps one page per page class
// (the registry), the page stack that "back" walks, and ticks the active pages every frame. Errors are
// logged with the "[UI] " prefix and stop the operation; nothing throws.
//
// Pop-ups that take turns are shown one at a time and never over an overlay that holds them: one that is
// due meanwhile waits, in order, and shows once nothing holds it. A waiting pop-up belongs to the screen
// (the top stack page's showing) it was due on; when that screen has gone, the pop-up is dropped.
class NewvsUIsManagers : public engine::Component {
 public:
  using PagePtr = std::shared_ptr<NewParentUIPage>;
  using PageCallback = NewParentUIPage::PageCallback;

  static constexpr int UiLayer = 5;  // culling mask 32
  static constexpr float ReferenceWidth = 1300;
  static constexpr float ReferenceHeight = 2208;

  // The manager; builds the UI root when there is none.
  static NewvsUIsManagers& Instance();
  static NewvsUIsManagers* Existing();

  template <typename T>
  void ShowPage(std::any pageData = {}) {
    ShowPageOf<T>(nullptr, std::move(pageData), false);
  }
  template <typename T>
  void ShowPage(PageCallback callback, std::any pageData = {}) {
    ShowPageOf<T>(std::move(callback), std::move(pageData), true);
  }
  void ShowPage(const std::string& pageName, PagePtr pageInstance, std::any pageData = {});
  // Makes pages of class T showable by their key, for code that may not see the class (the game's core).
  template <typename T>
  static void RegisterPage() {
    Factories()[KeyOf<T>()] = []() -> PagePtr { return std::make_shared<T>(); };
  }
  static bool IsRegistered(const std::string& key) { return Factories().count(key) != 0; }
  // ShowPage of the class registered under `key`; an unregistered key is logged and shows nothing.
  void ShowPageByKey(const std::string& key, std::any pageData = {});
  void ShowPage(const std::string& pageName, PagePtr pageInstance, PageCallback callback, std::any pageData = {});

  // Back: closes the top stack page and shows the one beneath.
  void ClosePage();
  void ClosePage(NewParentUIPage* target);
  template <typename T>
  void ClosePage() {
    ClosePageByKey(KeyOf<T>());
  }
  // ClosePage<T>() of the class whose key is `key`.
  void ClosePageByKey(const std::string& key) { ClosePageByKey(key, "havnt show yet!"); }
  void ClosePage(const std::string& pageName) { ClosePageByKey(pageName, " havnt show yet!"); }

  template <typename T>
  T* GetPage() const {
    auto it = pageDict.find(KeyOf<T>());
    return it == pageDict.end() ? nullptr : dynamic_cast<T*>(it->second.get());
  }
  NewParentUIPage* GetPage(const std::string& pageName) const;
  NewParentUIPage* GetTopPage() const;

  static void ReleaseForLogout();
  void ClearAllPanel();
  void ClearList();
  void ClearPanelDict();

  // Stack rules of a show: to the top of its layer, onto the stack unless NeedBack, hide the others when
  // the top is HideOther.
  void PopNode(NewParentUIPage* page);

  // Layer root for a page type; null for None.
  engine::Transform* LayerRoot(NewvsUIsPagesTypes type) const;
  const std::vector<NewParentUIPage*>& PageList() const { return pageList; }
  // Whether any page is registered, stacked or waiting to show.
  bool HoldsPages() const { return !pageDict.empty() || !pageList.empty() || !updateList.empty() || !waiting.empty(); }
  // Whether the page is a pop-up waiting for its turn.
  bool IsWaiting(const NewParentUIPage* page) const;

  template <typename T>
  static std::string KeyOf() {
    return TypeName(typeid(T));
  }
  static std::string TypeName(const std::type_info& type);

  engine::Transform* root = nullptr;
  engine::Transform* normalRoot = nullptr;
  engine::Transform* fixedRoot = nullptr;
  engine::Transform* popupRoot = nullptr;
  engine::Handle<engine::Camera> uiCamera;

 protected:
  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  template <typename T>
  void ShowPageOf(PageCallback callback, std::any pageData, bool isAsync) {
    const std::string key = KeyOf<T>();
    auto it = pageDict.find(key);
    PagePtr page = it != pageDict.end() ? it->second : std::make_shared<T>();
    CoreShowPage(key, std::move(page), std::move(callback), std::move(pageData), isAsync);
  }
  // A show asked for and not made yet: a pop-up waiting for its turn.
  struct PendingShow {
    PagePtr page;
    PageCallback callback;
    std::any data;
    bool isAsync = false;
    std::weak_ptr<NewParentUIPage> screen;  // the top stack page when it was due
    std::uint64_t screenShowing = 0;        // and that page's showing then
  };

  void CoreShowPage(const std::string& pageName, PagePtr pageInstance, PageCallback callback, std::any pageData,
                    bool isAsync);
  // A show of `page` that belongs to the screen on top now.
  PendingShow DueOnScreen(PagePtr page, PageCallback callback, std::any data, bool isAsync) const;
  static void ShowNow(PendingShow show);
  // Whether a pop-up taking turns must wait now: another one is open or waiting, or an overlay holds them.
  bool MustWait(const NewParentUIPage& page) const;
  // Whether an overlay that holds pop-ups, or a pop-up taking turns other than `except`, is open.
  bool TurnTaken(const NewParentUIPage* except) const;
  void Wait(PendingShow show);
  // Takes the pop-ups taking turns off the screen while `holder` is open; they show again, from the start,
  // after it closes.
  void WithdrawPopUpsUnder(const NewParentUIPage& holder);
  // Shows the next waiting pop-up when nothing holds it; drops those whose screen has gone.
  void ShowWaitingPopUp();
  bool ScreenGone(const PendingShow& show) const;
  void ClosePageByKey(const std::string& pageName, const char* missingSuffix);
  using PageFactory = PagePtr (*)();
  // Page classes by key; filled once by the code that sees them, never released.
  static std::map<std::string, PageFactory>& Factories();
  void HideOldNodes();
  // Takes the top page off the stack and re-shows the new top.
  void PopAndReshowTop();
  static void InitRoot();
  std::string KeyOfPage(const NewParentUIPage* page) const;

  std::map<std::string, PagePtr> pageDict;
  std::vector<NewParentUIPage*> updateList;  // registration order
  std::vector<NewParentUIPage*> pageList;    // the stack, bottom first
  std::vector<PagePtr> released;             // cleared pages, freed at the next frame
  std::deque<PendingShow> waiting;           // pop-ups due, in the order they became due

  static inline engine::Handle<NewvsUIsManagers> instance;
};
