/*
 * Builds JSON text by appending to a single string: Object writes the braces, keys and commas, and
 * each Value appends itself according to the type its variant holds. Only text values go through
 * Escape.
 */
#include "online/binding/Json.h"

#include <charconv>

namespace VeltoSDK {

namespace {

// Shortest text that reads back as the same double.
std::string DoubleText(double number) {
  // The shortest form of a finite double needs at most 24 characters, so 32 is enough. to_chars
  // writes no terminator, hence the explicit end.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

}  // namespace

void Json::Value::AppendTo(std::string& out) const {
  if (std::holds_alternative<std::nullptr_t>(value)) {
    out += "null";
  } else if (const auto* flag = std::get_if<bool>(&value)) {
    out += *flag ? "true" : "false";
  } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    out += std::to_string(*integer);
  } else if (const auto* number = std::get_if<double>(&value)) {
    out += DoubleText(*number);
  } else {
    out += '"';
    out += Escape(std::get<std::string>(value));
    out += '"';
  }
}

// The pairs "id", 7 and "ok", true give {"id":7,"ok":true}; an empty list gives {}.
std::string Json::Object(std::initializer_list<Pair> keyValuePairs) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : keyValuePairs) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
    value.AppendTo(out);
  }
  out += '}';
  return out;
}

std::string Json::Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Working byte by byte leaves UTF-8 text intact, as no byte of a multi-byte character equals one
  // of these four.
  for (const char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace VeltoSDK
