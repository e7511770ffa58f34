#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class ConsoleRegistry;
class GameObject;

// The UI's automation commands, for a console that registers commands by name. Each command takes the
// text after its name and returns the whole JSON reply ({"ok":true,...} or {"ok":false,"error":...}):
//   click PATH    real pointer down and up, through the event system, at the centre of the object's
//                 rectangle; PATH is "PageClass", "PageClass:Child/Path" or a path from a root object.
//                 Reply {"ok":true,"hit":"<object that took the click>"}; errors when the object is
//                 missing, inactive, covered by something else that takes the pointer, or when nothing
//                 under it handles clicks.
//   type TEXT     types TEXT into the selected input field: {"ok":true,"text":"<its text now>"}.
//   tree          the active UI objects: {"ok":true,"objects":[{"path":..,"active":true,"text":..}, ...]}.
//   shot FILE [W H]  a PNG screenshot (default 650 x 1104): {"ok":true,"file":..,"width":..,"height":..}.
//   damage-check FRAMES  headless: the next FRAMES frames are drawn both through the window's damage path and
//                 in full, and compared (UiRenderer::CheckDamage). Reply with the totals so far:
//                 {"ok":true,"checked":<frames compared>,"differences":<frames that differed>}.
class UiConsoleCommands {
 public:
  using Json = nlohmann::ordered_json;
  // Finds a page's root object by page class name (set by the page framework); null when unknown.
  using PageResolver = std::function<GameObject*(std::string_view pageName)>;

  // Registers click, type, tree, shot and damage-check, each replying at once.
  static void Register(ConsoleRegistry& console);
  static void SetPageResolver(PageResolver resolver);

  static Json Click(std::string_view path);
  static Json Type(std::string_view text);
  static Json Tree();
  static Json Shot(std::string_view args);
  static Json DamageCheck(std::string_view args);

  // The object at PATH (see click), inactive ones included; null when missing.
  static GameObject* Resolve(std::string_view path, std::string& error);
  // "Root/Child/Leaf" of an object.
  static std::string PathOf(const GameObject& object);
};

}  // namespace engine
