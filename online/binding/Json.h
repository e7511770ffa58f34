#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace VeltoSDK {

// Writes the small flat JSON objects the binding emits itself (event payloads). Not a general serializer:
// keys are written verbatim (the binding passes constant keys) and only four characters are escaped.
class Json {
 public:
  // A value of one pair: null, a flag, an integer, a double or text.
  class Value {
   public:
    Value(std::nullptr_t) {}                                          // NOLINT: implicit on purpose
    Value(bool flag) : value(flag) {}                                 // NOLINT
    Value(int number) : value(static_cast<std::int64_t>(number)) {}  // NOLINT
    Value(std::int64_t number) : value(number) {}                    // NOLINT
    Value(double number) : value(number) {}                          // NOLINT
    Value(const char* text) : value(std::string(text)) {}            // NOLINT
    Value(std::string text) : value(std::move(text)) {}              // NOLINT
    Value(std::string_view text) : value(std::string(text)) {}       // NOLINT

    void AppendTo(std::string& out) const;

   private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string> value;
  };
  using Pair = std::pair<std::string_view, Value>;

  // {"key":value,...} in the order given, with no blanks. Pairs make an odd item count impossible.
  static std::string Object(std::initializer_list<Pair> keyValuePairs);
  // Backslash, double quote, line feed and carriage return, in that order; nothing else.
  static std::string Escape(std::string_view s);
};

}  // namespace VeltoSDK
