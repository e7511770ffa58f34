/*
 * Loads JSON object trees, caches them by path and builds live objects from them. InstantiateNode
 * runs a Builder that creates objects depth first, fills in their fields and components, and then
 * resolves the queued references; the root gets its authored active flag last. Objects built from
 * a shared template carry a TemplateSource, from which Clone builds the same node again. Faults
 * during a build travel up as exceptions and end in InstantiateNode as a log entry and null.
 */
#include "engine/ui/Template.h"

#include <map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/core/AsciiLower.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TemplateContext.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
using C = TemplateContext;

// Remembers, on every object built from a template, the node it was built from (for Clone).
class TemplateSource final : public Component {
 public:
  // Keeps the JSON that node points into alive, even after ClearCache.
  std::shared_ptr<const Template> owner;
  const Json* node = nullptr;
};

std::map<std::string, std::shared_ptr<const Template>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Template>> cache;
  return cache;
}

// Fields apply in this order, whatever their order in the file. The offsets come last, so they act
// on top of the size and position already set.
void ReadRect(RectTransform& rect, const Json& r) {
  if (!r.is_object()) throw TemplateError("rect: expected an object");
  C::Field(r, "anchorMin", [&](const Json& v) { rect.SetAnchorMin(C::ReadVec2(v)); });
  C::Field(r, "anchorMax", [&](const Json& v) { rect.SetAnchorMax(C::ReadVec2(v)); });
  C::Field(r, "pivot", [&](const Json& v) { rect.SetPivot(C::ReadVec2(v)); });
  C::Field(r, "sizeDelta", [&](const Json& v) { rect.SetSizeDelta(C::ReadVec2(v)); });
  C::Field(r, "anchoredPosition", [&](const Json& v) { rect.SetAnchoredPosition3D(C::ReadVec3(v)); });
  C::Field(r, "offsetMin", [&](const Json& v) { rect.SetOffsetMin(C::ReadVec2(v)); });
  C::Field(r, "offsetMax", [&](const Json& v) { rect.SetOffsetMax(C::ReadVec2(v)); });
}

void ReadPose(Transform& t, const Json& node) {
  C::Field(node, "position", [&](const Json& v) { t.SetLocalPosition(C::ReadVec3(v)); });
  C::Field(node, "rotation", [&](const Json& v) { t.SetLocalEulerAngles(C::ReadVec3(v)); });
  C::Field(node, "scale", [&](const Json& v) { t.SetLocalScale(C::ReadVec3(v)); });
}

// Copies the values the original has now, not the authored ones. Component data is not touched.
void CopyLayout(GameObject& from, GameObject& to) {
  to.SetName(from.Name());
  to.SetLayer(from.Layer());
  Transform& a = from.transform();
  Transform& b = to.transform();
  b.SetLocalEulerAngles(a.LocalEulerAngles());
  b.SetLocalScale(a.LocalScale());
  RectTransform* ra = from.rectTransform();
  RectTransform* rb = to.rectTransform();
  // Anchored values need a rectangle on both sides; otherwise the plain local position is copied.
  if (ra && rb) {
    rb->SetAnchors(ra->AnchorMin(), ra->AnchorMax());
    rb->SetPivot(ra->Pivot());
    rb->SetSizeDelta(ra->SizeDelta());
    rb->SetAnchoredPosition3D(ra->AnchoredPosition3D());
  } else {
    b.SetLocalPosition(a.LocalPosition());
  }
}

}  // namespace

Template::Template(std::string path, Json root) : path(std::move(path)), root(std::move(root)) {}

std::shared_ptr<const Template> Template::Load(std::string_view path) {
  // "Menu/Card" and "menu/card" share one entry. The file is still opened with the spelling of the
  // call that loads it, and Path() keeps that spelling.
  const std::string key = AsciiLower(path);
  auto found = Cache().find(key);
  if (found != Cache().end()) return found->second;
  auto json = Resources::LoadJson(path);
  // Failures are not cached, so a later call tries the file again.
  if (!json) {
    Log::Error("[UI] no template at Resources/" + std::string(path));
    return nullptr;
  }
  if (!json->is_object()) {
    Log::Error("[UI] template " + std::string(path) + " refused: the root is not an object");
    return nullptr;
  }
  // Shared ownership is what lets InstantiateNode get an owner from weak_from_this.
  auto loaded = std::make_shared<const Template>(std::string(path), std::move(*json));
  Cache()[key] = loaded;
  return loaded;
}

GameObject* Template::Instantiate(std::string_view path, GameObject* parent) {
  auto loaded = Load(path);
  return loaded ? loaded->Instantiate(parent) : nullptr;
}

// Drops only the cache's own references: templates held by callers or by built objects live on,
// and the next Load makes a separate Template.
void Template::ClearCache() { Cache().clear(); }

namespace {

// Builds one node tree; throws TemplateError with the path of objects to the fault.
class Builder {
 public:
  Builder(std::shared_ptr<const Template> owner, const std::string& path) : owner(std::move(owner)), context(path) {}

  GameObject* Build(const Json& node, GameObject* parent, bool isRoot) {
    if (!node.is_object()) throw TemplateError("an object entry is not a JSON object");
    std::string name = "GameObject";
    C::Field(node, "name", [&](const Json& v) { name = C::ReadString(v); });
    // The mere presence of "transform" selects a plain transform; without it the object gets a
    // RectTransform.
    GameObject* object = node.contains("transform") ? GameObject::Create(name, parent) : RectTransform::CreateObject(name, parent);
    // The root stays inactive until the whole tree is read, so no hook runs on half-built data.
    if (isRoot) {
      // Recorded before Fill, so that InstantiateNode can destroy a partly built tree when Fill
      // throws.
      root = object;
      object->SetActive(false);
    }
    try {
      Fill(*object, node, isRoot);
    } catch (const TemplateError& e) {
      // Each level puts its name in front. A bad size in child "Card" of "Menu" ends as: "Menu"
      // children: "Card" components: Text.fontSize: expected an integer.
      throw TemplateError("\"" + name + "\" " + e.what());
    }
    return object;
  }

  // Resolves the queued references, once every object exists.
  void ResolveReferences() {
    // References wait until now because a path may lead to an object that comes later in the file.
    // An assign callback must not queue another reference, since growing the list would invalidate
    // this loop.
    for (auto& ref : context.Pending()) {
      GameObject* target = TemplateContext::Resolve(*ref.from, ref.path);
      if (!target) {
        throw TemplateError("reference \"" + ref.path + "\" from \"" + ref.from->Name() + "\" finds nothing");
      }
      ref.assign(*target);
    }
  }

  GameObject* Root() const { return root; }

 private:
  void Fill(GameObject& object, const Json& node, bool isRoot) {
    C::Field(node, "active", [&](const Json& v) {
      const bool active = C::ReadBool(v);
      // The root's value is only checked here; InstantiateNode applies it once the build has
      // succeeded.
      if (!isRoot) object.SetActive(active);
    });
    C::Field(node, "layer", [&](const Json& v) { object.SetLayer(C::ReadInt(v)); });
    if (RectTransform* rect = object.rectTransform()) {
      C::Field(node, "rect", [&](const Json& v) { ReadRect(*rect, v); });
      // Here the pose fields sit beside "rect" in the node, while a plain object has them inside
      // "transform". They are read after the rect, so an authored position is applied over the
      // anchored one.
      ReadPose(*rect, node);
    } else {
      C::Field(node, "transform", [&](const Json& v) {
        if (!v.is_object()) throw TemplateError("expected an object");
        ReadPose(object.transform(), v);
      });
    }
    if (owner) {
      auto* source = object.AddComponent<TemplateSource>();
      source->owner = owner;
      // The address stays valid because the owner's tree is const and held by the same component.
      source->node = &node;
    }
    C::Field(node, "components", [&](const Json& list) {
      if (!list.is_array()) throw TemplateError("expected a list");
      for (const Json& entry : list) AddComponent(object, entry);
    });
    // Children follow the object's own components, and each child is complete before its next
    // sibling starts.
    C::Field(node, "children", [&](const Json& list) {
      if (!list.is_array()) throw TemplateError("expected a list");
      for (const Json& child : list) Build(child, &object, false);
    });
  }

  void AddComponent(GameObject& object, const Json& entry) {
    if (!entry.is_object() || !entry.contains("type")) throw TemplateError("a component has no type");
    const std::string type = C::ReadString(entry["type"]);
    const auto* registered = ComponentRegistry::Find(type);
    if (!registered) throw TemplateError("unknown component type \"" + type + "\"");
    Component* component = registered->create(object);
    // Must come before read: references queued by the reader start from this object.
    context.SetObject(object);
    try {
      registered->read(*component, entry, context);
    } catch (const std::exception& e) {
      throw TemplateError(type + "." + e.what());
    }
  }

  std::shared_ptr<const Template> owner;
  TemplateContext context;
  GameObject* root = nullptr;
};

}  // namespace

GameObject* Template::InstantiateNode(const Json& node, GameObject* parent) const {
  // Objects remember their node for Clone only when this template is shared (kept alive by them).
  Builder builder(weak_from_this().lock(), path);
  try {
    builder.Build(node, parent, true);
    builder.ResolveReferences();
  } catch (const std::exception& e) {
    Log::Error("[UI] template " + path + " cannot be built: " + e.what());
    // There is no root yet when the node is not an object or its name is not a string.
    if (builder.Root()) GameObject::DestroyImmediate(builder.Root());
    return nullptr;
  }
  // A missing key means active. Build has already refused values that are not booleans, so only
  // false keeps the root inactive.
  const bool active = !node.contains("active") || node["active"] != Json(false);
  builder.Root()->SetActive(active);
  return builder.Root();
}

GameObject* Template::Instantiate(GameObject* parent) const { return InstantiateNode(root, parent); }

GameObject* Template::Clone(GameObject& original, GameObject* parent) {
  auto* source = original.GetComponent<TemplateSource>();
  if (!source || !source->owner || !source->node) {
    Log::Error("[UI] cannot copy \"" + original.Name() + "\": it was not made from a template");
    return nullptr;
  }
  // The node may be an inner part of the template; it is then built as a root of its own. Changes
  // made to the original's components or children since it was built are not carried over.
  GameObject* copy = source->owner->InstantiateNode(*source->node, parent);
  if (!copy) return nullptr;
  const bool active = original.ActiveSelf();
  // The copy already has its authored active flag at this point. It is switched off while the
  // layout changes, then takes the original's flag.
  copy->SetActive(false);
  CopyLayout(original, *copy);
  copy->SetActive(active);
  return copy;
}

}  // namespace engine
