/*
 * Lets a console drive the UI by text: each command reads its argument, acts on the live scene and
 * answers in JSON, with the failures it detects turned into an error reply. Click finds its target
 * through Resolve, which asks the installed page resolver before it searches the scene roots. Type
 * works on the event system's current selection, so an input field has to be selected beforehand.
 */
#include "engine/ui/UiConsoleCommands.h"

#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/ConsoleRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Empty until SetPageResolver fills it, so Resolve tests it before each call: calling an empty
// std::function throws.
UiConsoleCommands::PageResolver& Resolver() {
  static UiConsoleCommands::PageResolver resolver;
  return resolver;
}

Json Fail(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A path from a root of the active or persistent scene, inactive objects included.
GameObject* FromRoots(std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  // "Main/Panel/Ok" splits into "Main" and "Panel/Ok". A path with no slash needs its own case, as
  // npos + 1 wraps to 0 and would make rest the whole path again.
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const Scene* scene : {&SceneManager::Active(), &SceneManager::Persistent()}) {
    for (const auto& root : scene->Roots()) {
      if (root->Name() != first) continue;
      // Roots may share a name, so a failed lookup moves on to the next match instead of ending
      // the search.
      if (GameObject* found = root->Find(rest)) return found;
    }
  }
  return nullptr;
}

// Walks up from object, which counts as its own ancestor; a null object gives false.
bool InChain(const GameObject* ancestor, const GameObject* object) {
  for (const GameObject* o = object; o; o = o->Parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

// Appends parents before their children. An inactive object ends its branch, while one without a
// RectTransform is left out but its children are still visited.
void Collect(GameObject& object, Json& out) {
  if (!object.ActiveInHierarchy()) return;
  if (object.rectTransform()) {
    Json entry{{"path", UiConsoleCommands::PathOf(object)}, {"active", object.ActiveSelf()}};
    if (auto* text = object.GetComponent<Text>()) entry["text"] = text->GetText();
    if (auto* field = object.GetComponent<InputField>()) entry["text"] = field->GetText();
    out.push_back(std::move(entry));
  }
  for (int i = 0; i < object.ChildCount(); ++i) Collect(*object.Child(i), out);
}

}  // namespace

void UiConsoleCommands::SetPageResolver(PageResolver resolver) { Resolver() = std::move(resolver); }

std::string UiConsoleCommands::PathOf(const GameObject& object) {
  std::string path = object.Name();
  for (const GameObject* o = object.Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
  return path;
}

// "Shop:List/Buy" looks for List/Buy below the page Shop and never falls back to the scene roots.
// Without a colon the whole path is tried as a page name first, so a page hides a root object of
// the same name.
GameObject* UiConsoleCommands::Resolve(std::string_view path, std::string& error) {
  const auto colon = path.find(':');
  const std::string_view page = path.substr(0, colon);
  if (colon != std::string_view::npos) {
    GameObject* root = Resolver() ? Resolver()(page) : nullptr;
    if (!root) {
      error = "no page " + std::string(page);
      return nullptr;
    }
    GameObject* found = root->Find(path.substr(colon + 1));
    if (!found) error = "no object " + std::string(path.substr(colon + 1)) + " in page " + std::string(page);
    return found;
  }
  if (Resolver()) {
    if (GameObject* root = Resolver()(path)) return root;
  }
  GameObject* found = FromRoots(path);
  if (!found) error = "no object at " + std::string(path);
  return found;
}

Json UiConsoleCommands::Click(std::string_view rawPath) {
  const std::string_view path = Trim(rawPath);
  if (path.empty()) return Fail("usage: click PATH");
  std::string error;
  GameObject* target = Resolve(path, error);
  if (!target) return Fail(error);
  if (!target->ActiveInHierarchy()) return Fail(std::string(path) + " is inactive");
  RectTransform* rect = target->rectTransform();
  Canvas* canvas = Canvas::Of(*target);
  if (!rect || !canvas) return Fail(std::string(path) + " is not in a canvas");
  Canvas::RefreshRoots();
  const Vec2 screen = canvas->WorldToScreen(rect->TransformPoint(rect->GetRect().Center()));
  const auto hits = EventSystem::RaycastAll(screen);
  if (hits.empty()) return Fail("nothing at " + std::string(path) + " takes the pointer");
  GameObject* top = hits.front().gameObject.Get();
  // The top hit may be a descendant of the target, such as a label on a button, or an ancestor,
  // when the target itself takes no pointer. Anything else in front, say a sibling panel, counts
  // as cover.
  if (!InChain(target, top) && !InChain(top, target)) return Fail(std::string(path) + " is covered by " + PathOf(*top));
  Handle<GameObject> clicked = EventSystem::Click(screen);
  if (!clicked) return Fail("nothing at " + std::string(path) + " handles clicks");
  return Json{{"ok", true}, {"hit", clicked->Name()}};
}

// The text is not trimmed, unlike the arguments of click and shot, so spaces at either end reach
// the field.
Json UiConsoleCommands::Type(std::string_view text) {
  GameObject* selected = EventSystem::CurrentSelectedGameObject();
  InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
  if (!field) return Fail("no input field is selected");
  if (!field->IsInteractable()) return Fail(PathOf(*selected) + " is not interactable");
  field->ActivateInputField();
  field->OnTextInput(text);
  return Json{{"ok", true}, {"text", field->GetText()}};
}

Json UiConsoleCommands::Tree() {
  Json objects = Json::array();
  for (const Scene* scene : {&SceneManager::Active(), &SceneManager::Persistent()}) {
    for (const auto& root : scene->Roots()) Collect(*root, objects);
  }
  return Json{{"ok", true}, {"objects", std::move(objects)}};
}

Json UiConsoleCommands::Shot(std::string_view args) {
  std::istringstream in{std::string(Trim(args))};
  std::string file;
  int width = Screen::DefaultHeadlessWidth;
  int height = Screen::DefaultHeadlessHeight;
  in >> file;
  if (file.empty()) return Fail("usage: shot FILE [WIDTH HEIGHT]");
  // With only a file name the stream is already at its end, so this read fails without touching
  // width and both defaults stand. "a.png 800" is refused for lack of a height.
  if (in >> width) {
    if (!(in >> height) || width < 1 || height < 1 || width > 8192 || height > 8192) {
      return Fail("the size must be two numbers from 1 to 8192");
    }
  }
  if (!UiRenderer::Screenshot(file, width, height)) return Fail("cannot write " + file);
  return Json{{"ok", true}, {"file", file}, {"width", width}, {"height", height}};
}

Json UiConsoleCommands::DamageCheck(std::string_view args) {
  std::istringstream in{std::string(Trim(args))};
  int frames = -1;
  if (!(in >> frames) || frames < 0) return Fail("usage: damage-check FRAMES");
  // The frames asked for are compared as they run later, so these totals do not include them yet.
  const auto totals = UiRenderer::CheckDamage(frames);
  if (!totals) return Fail("the damage check runs headless only");
  return Json{{"ok", true}, {"checked", totals->checked}, {"differences", totals->differences}};
}

void UiConsoleCommands::Register(ConsoleRegistry& console) {
  // The handler captures only the function pointer, by value, so it keeps no reference to this
  // call's locals.
  const auto add = [&console](std::string name, Json (*command)(std::string_view rest)) {
    console.Register(std::move(name), [command](const ConsoleRegistry::Args& args) {
      return ConsoleRegistry::Reply(command(args.rest));
    });
  };
  add("click", &Click);
  add("type", &Type);
  add("tree", [](std::string_view) { return Tree(); });
  add("shot", &Shot);
  add("damage-check", &DamageCheck);
}

}  // namespace engine
