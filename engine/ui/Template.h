#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

// An object tree authored as JSON under Resources (format: docs/templates.md). Loaded templates are cached
// by path (letter case ignored). Instantiating builds the whole tree inactive, reads every component's
// fields, resolves the references, and only then activates it as authored, so the components' creation
// hooks see their data. A template that cannot be built leaves nothing behind: null, with the reason in
// the error log.
class Template : public std::enable_shared_from_this<Template> {
 public:
  using Json = nlohmann::ordered_json;

  // Null (logged) when missing or not an object tree.
  static std::shared_ptr<const Template> Load(std::string_view path);
  static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
  // A copy of an object that was built from a template, rebuilt from its authored data, with the
  // original's name, active flag and layout. Null (logged) for objects not made from a template.
  static GameObject* Clone(GameObject& original, GameObject* parent = nullptr);
  static void ClearCache();

  Template(std::string path, Json root);
  GameObject* Instantiate(GameObject* parent = nullptr) const;
  const std::string& Path() const { return path; }
  const Json& Root() const { return root; }

 private:
  // Builds `node` (a part of this template's tree) as a new root under `parent`.
  GameObject* InstantiateNode(const Json& node, GameObject* parent) const;

  std::string path;
  Json root;
};

}  // namespace engine
