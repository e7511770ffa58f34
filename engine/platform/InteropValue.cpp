/*
 * Reads a value as one kind and throws an error naming both the actual and the wanted kind when
 * they differ. Conversions are few: an integer reads as a double, and null is accepted by the
 * optional string and object readers.
 */
#include "engine/platform/InteropValue.h"

#include "engine/platform/InteropException.h"
#include "engine/platform/InteropProxy.h"

namespace engine {

namespace {

[[noreturn]] void ThrowKind(const char* wanted, const InteropValue& got) {
  throw InteropException(std::string("interop value is ") + got.KindName() + ", expected " + wanted);
}

}  // namespace

// A null pointer leaves the value null, so IsObject is true just for a real object.
InteropValue::InteropValue(std::shared_ptr<InteropObject> object) {
  if (object) value = std::move(object);
}

bool InteropValue::AsBool() const {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  ThrowKind("bool", *this);
}

std::int64_t InteropValue::AsInt() const {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
  ThrowKind("int", *this);
}

double InteropValue::AsDouble() const {
  if (const auto* number = std::get_if<double>(&value)) return *number;
  // Integers beyond 2^53 may be rounded, as a double cannot hold each of them.
  if (const auto* number = std::get_if<std::int64_t>(&value)) return static_cast<double>(*number);
  ThrowKind("double", *this);
}

// The reference points into this value and ends with it; copy the string to keep it longer.
const std::string& InteropValue::AsString() const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  ThrowKind("string", *this);
}

std::optional<std::string> InteropValue::AsOptionalString() const {
  if (IsNull()) return std::nullopt;
  return AsString();
}

std::shared_ptr<InteropObject> InteropValue::AsObject() const {
  if (IsNull()) return nullptr;
  if (const auto* object = std::get_if<std::shared_ptr<InteropObject>>(&value)) return *object;
  ThrowKind("object", *this);
}

std::shared_ptr<InteropProxy> InteropValue::AsProxy(std::string_view interfaceName) const {
  // Null and objects that are not proxies both give a null pointer here and share the error below;
  // a string or number already throws in AsObject.
  auto proxy = std::dynamic_pointer_cast<InteropProxy>(AsObject());
  if (!proxy || !proxy->Implements(interfaceName)) {
    throw InteropException("interop value does not implement " + std::string(interfaceName));
  }
  return proxy;
}

const char* InteropValue::KindName() const {
  // In the order of the variant's alternatives, as index() picks the name: a string has index 4. A
  // new alternative needs its name at the same place.
  static constexpr const char* names[] = {"null", "bool", "int", "double", "string", "object"};
  return names[value.index()];
}

}  // namespace engine
