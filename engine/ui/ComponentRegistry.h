#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/TemplateContext.h"

namespace engine {

// Component types that templates may name, with the reader of their authored fields. The engine's own
// types (Image, Text, Button, ...) are registered on first use; game code registers its components the
// same way before loading templates that use them:
//   ComponentRegistry::Register<Toggle>("Toggle", [](Toggle& t, const Json& f, TemplateContext& ctx) {
//     TemplateContext::Field(f, "isOn", [&](const Json& v) { t.SetOn(TemplateContext::ReadBool(v)); });
//   });
class ComponentRegistry {
 public:
  using Json = nlohmann::ordered_json;
  using Factory = std::function<Component*(GameObject&)>;
  using Reader = std::function<void(Component&, const Json&, TemplateContext&)>;

  struct Entry {
    Factory create;
    Reader read;
  };

  // Registering a name again replaces the earlier entry.
  static void Register(std::string typeName, Factory create, Reader read);
  template <typename T>
  static void Register(std::string typeName, std::function<void(T&, const Json&, TemplateContext&)> read = {}) {
    Register(
        std::move(typeName), [](GameObject& o) -> Component* { return o.AddComponent<T>(); },
        [read = std::move(read)](Component& c, const Json& fields, TemplateContext& ctx) {
          if (read) read(static_cast<T&>(c), fields, ctx);
        });
  }
  static const Entry* Find(std::string_view typeName);
  static bool Has(std::string_view typeName) { return Find(typeName) != nullptr; }
};

}  // namespace engine
