#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class InteropObject;
class InteropProxy;

// One argument or result of an interop call: null, a flag, a 64-bit integer, a double, a string or an object
// (a platform object or a proxy). Readers throw InteropException on a kind mismatch, so a caller that passes
// the wrong kind gets an error it can report instead of a guessed value.
class InteropValue {
 public:
  InteropValue() = default;
  InteropValue(std::nullptr_t) {}                                           // NOLINT: implicit on purpose
  InteropValue(bool flag) : value(flag) {}                                  // NOLINT
  InteropValue(int number) : value(static_cast<std::int64_t>(number)) {}   // NOLINT
  InteropValue(std::int64_t number) : value(number) {}                     // NOLINT
  InteropValue(double number) : value(number) {}                           // NOLINT
  InteropValue(std::string text) : value(std::move(text)) {}               // NOLINT
  InteropValue(std::string_view text) : value(std::string(text)) {}        // NOLINT
  InteropValue(const char* text) : value(std::string(text)) {}             // NOLINT
  InteropValue(std::shared_ptr<InteropObject> object);                      // NOLINT: a null pointer is null
  template <typename T>
    requires std::is_base_of_v<InteropObject, T>
  InteropValue(std::shared_ptr<T> object) : InteropValue(std::shared_ptr<InteropObject>(std::move(object))) {}  // NOLINT

  bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
  bool IsString() const { return std::holds_alternative<std::string>(value); }
  bool IsBool() const { return std::holds_alternative<bool>(value); }
  bool IsObject() const { return std::holds_alternative<std::shared_ptr<InteropObject>>(value); }

  bool AsBool() const;
  std::int64_t AsInt() const;
  double AsDouble() const;  // an integer reads as a double too
  const std::string& AsString() const;
  // Null reads as nullopt; any other kind but a string throws.
  std::optional<std::string> AsOptionalString() const;
  // Null reads as a null pointer.
  std::shared_ptr<InteropObject> AsObject() const;
  // The object as a proxy of the named interface; throws when it is null, not a proxy or another interface.
  std::shared_ptr<InteropProxy> AsProxy(std::string_view interfaceName) const;

  // "null", "bool", "int", "double", "string" or "object", for error messages.
  const char* KindName() const;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<InteropObject>> value;
};

using InteropArgs = std::span<const InteropValue>;

}  // namespace engine
