#pragma once
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// A template that cannot be built; the message names the field and the problem.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a component's field reader gets while a template is built: typed readers that throw TemplateError
// on a value of the wrong kind, and object references by path that are resolved once the whole tree
// exists. Paths are relative to the object carrying the component: "Card", "Anchors/Text", ".." (the
// parent), "../Other", "" or "." (the object itself).
class TemplateContext {
 public:
  using Json = nlohmann::ordered_json;

  explicit TemplateContext(std::string templatePath) : path(std::move(templatePath)) {}

  const std::string& TemplatePath() const { return path; }
  GameObject& Object() const { return *object; }

  // Calls `apply` with the value of `key` when `fields` has it.
  template <typename F>
  static void Field(const Json& fields, const char* key, F&& apply) {
    auto found = fields.find(key);
    if (found == fields.end()) return;
    try {
      apply(*found);
    } catch (const TemplateError& e) {
      throw TemplateError(std::string(key) + ": " + e.what());
    }
  }

  static float ReadFloat(const Json& v);
  static int ReadInt(const Json& v);
  static bool ReadBool(const Json& v);
  static std::string ReadString(const Json& v);
  static Vec2 ReadVec2(const Json& v);
  static Vec3 ReadVec3(const Json& v);  // two numbers give z = 0
  static Color ReadColor(const Json& v);  // [r, g, b] or [r, g, b, a], 0..1
  // One of `names`, returned as its position in the list.
  static int ReadChoice(const Json& v, std::initializer_list<std::string_view> names);
  template <typename E>
  static E ReadEnum(const Json& v, std::initializer_list<std::string_view> names) {
    return static_cast<E>(ReadChoice(v, names));
  }

  // Queues a reference: `assign` receives the object at the path once the tree is built. A path that
  // finds nothing fails the template.
  void Reference(const Json& value, std::function<void(GameObject&)> assign);
  // A reference to a component of type T on the object at the path (failing when it has none).
  template <typename T>
  void ComponentReference(const Json& value, std::function<void(T&)> assign) {
    const std::string where = ReadString(value);
    Reference(value, [assign = std::move(assign), where](GameObject& target) {
      T* component = target.GetComponent<T>();
      if (!component) throw TemplateError("\"" + where + "\" has no component of the wanted type");
      assign(*component);
    });
  }

  struct PendingReference {
    GameObject* from = nullptr;
    std::string path;
    std::function<void(GameObject&)> assign;
  };
  std::vector<PendingReference>& Pending() { return pending; }
  void SetObject(GameObject& value) { object = &value; }

  // The object at a relative path from `from`, or null.
  static GameObject* Resolve(GameObject& from, std::string_view path);

 private:
  std::string path;
  GameObject* object = nullptr;  // the object whose component is being read
  std::vector<PendingReference> pending;
};

}  // namespace engine
