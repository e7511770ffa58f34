/*
 * Checks and converts JSON values for component readers, and handles object references in two
 * steps. Reference queues a path together with the current object, and Resolve walks it once the
 * tree exists. A value of the wrong kind throws a TemplateError saying what was expected, to which
 * Field adds the key.
 */
#include "engine/ui/TemplateContext.h"

namespace engine {

float TemplateContext::ReadFloat(const Json& v) {
  if (!v.is_number()) throw TemplateError("expected a number");
  return v.get<float>();
}

int TemplateContext::ReadInt(const Json& v) {
  // A number written as 12.0 counts as floating point and is refused, while ReadFloat takes both
  // forms.
  if (!v.is_number_integer()) throw TemplateError("expected an integer");
  return v.get<int>();
}

bool TemplateContext::ReadBool(const Json& v) {
  if (!v.is_boolean()) throw TemplateError("expected true or false");
  return v.get<bool>();
}

std::string TemplateContext::ReadString(const Json& v) {
  if (!v.is_string()) throw TemplateError("expected a string");
  return v.get<std::string>();
}

Vec2 TemplateContext::ReadVec2(const Json& v) {
  if (!v.is_array() || v.size() != 2) throw TemplateError("expected [x, y]");
  return {ReadFloat(v[0]), ReadFloat(v[1])};
}

Vec3 TemplateContext::ReadVec3(const Json& v) {
  if (!v.is_array() || (v.size() != 2 && v.size() != 3)) throw TemplateError("expected [x, y, z]");
  return {ReadFloat(v[0]), ReadFloat(v[1]), v.size() == 3 ? ReadFloat(v[2]) : 0.0f};
}

Color TemplateContext::ReadColor(const Json& v) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) throw TemplateError("expected [r, g, b, a]");
  return {ReadFloat(v[0]), ReadFloat(v[1]), ReadFloat(v[2]), v.size() == 4 ? ReadFloat(v[3]) : 1.0f};
}

// Letter case matters. ReadEnum casts the returned position, so the names must follow the
// enumerators in order from 0.
int TemplateContext::ReadChoice(const Json& v, std::initializer_list<std::string_view> names) {
  const std::string name = ReadString(v);
  int index = 0;
  std::string known;
  for (std::string_view n : names) {
    if (n == name) return index;
    known += (index ? ", " : "") + std::string(n);
    ++index;
  }
  throw TemplateError("\"" + name + "\" is not one of " + known);
}

void TemplateContext::Reference(const Json& value, std::function<void(GameObject&)> assign) {
  // The object is stored now because SetObject moves on to others before the path is resolved.
  pending.push_back({object, ReadString(value), std::move(assign)});
}

GameObject* TemplateContext::Resolve(GameObject& from, std::string_view path) {
  GameObject* at = &from;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty steps are skipped, so "A//B" equals "A/B" and a leading slash does not mean the root.
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      at = at->Parent();
    } else {
      at = at->Find(step);
    }
    if (!at) return nullptr;
  }
  return at;
}

}  // namespace engine
