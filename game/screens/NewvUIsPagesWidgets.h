#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Button;
class Component;
class Image;
class Selectable;
class Text;
}  // namespace engine

// Small shared steps of the game's pages: optional children by path, click bindings that stay single
// however often a page binds them, and the number icons and counters the pages show.
class NewvUIsPagesWidgets {
 public:
  // Listener key of page bindings: binding the same button again replaces the earlier action.
  static constexpr const char* ClickKey = "NewvUIsPagesWidgets.Click";

  // The component of type T on the object at `path` under `root`; null when the object or the component is
  // missing (the feature it serves is then off).
  template <typename T>
  static T* FindOptional(engine::Transform* root, std::string_view path) {
    if (!root) return nullptr;
    engine::GameObject* object = root->gameObject().Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  static engine::GameObject* FindObject(engine::Transform* root, std::string_view path);

  // `action(page, args...)` while the page lives; nothing once it was released and dropped. Page
  // callbacks from buttons, events and timers go through it, since those can outlive the page object.
  template <typename P, typename F>
  static auto Guarded(P& page, F action) {
    std::weak_ptr<NewParentUIPage> weak = page.weak_from_this();
    return [weak, action](auto&&... args) {
      if (auto alive = weak.lock()) std::invoke(action, static_cast<P&>(*alive), std::forward<decltype(args)>(args)...);
    };
  }

  static void Bind(engine::Button* button, std::function<void()> action);
  // A page's button: its action runs only while the page takes input, so a tap that lands after the page
  // began to close (its disable fade still on screen) does nothing.
  template <typename P, typename F>
  static void Bind(engine::Button* button, P& page, F action) {
    Bind(button, std::function<void()>(Guarded(page, [action = std::move(action)](P& shown) {
           if (shown.TakesInput()) std::invoke(action, shown);
         })));
  }
  static void Unbind(engine::Button* button);
  // Shows or hides the component's object; nothing for a null component.
  static void SetShown(engine::Component* component, bool shown);
  static void SetNumber(engine::Text* text, long long value);
  static void SetInteractable(engine::Selectable* selectable, bool value);
  // The sprite "Num_" + `number` (at least two digits) of the group "NumberIcon"; a missing sprite leaves
  // the image as it is.
  static void ShowNumberIcon(engine::Image* image, int number);
};
