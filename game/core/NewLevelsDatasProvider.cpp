/*
 * Turns the level resource's text into a table. LoadAll fetches the text and Parse checks it
 * element by element; the first bad one ends the work through Refuse, which logs the reason and
 * supplies the null to return. The table is handed out only after its last record is added, so a
 * caller does not see a partial one.
 */
#include "game/core/NewLevelsDatasProvider.h"

#include <charconv>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace {

using Json = nlohmann::ordered_json;

// The member's value as text, parsed as a 32-bit integer: 12 and "12" both give 12; 12.5, "x" and
// 3000000000 give nothing.
std::optional<int> IntMember(const Json& record, const char* name) {
  const auto member = record.find(name);
  if (member == record.end()) return std::nullopt;
  // dump() gives a number's JSON text, so 12 and "12" take the same path from here.
  const std::string text = member->is_string() ? member->get<std::string>() : member->dump();
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must use up the whole text: 12.5 stops at the dot, and 3000000000 sets the range
  // error.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::shared_ptr<const NewLevelsDatasTable> Refuse(const std::string& reason) {
  engine::Log::Error(std::string("Level table ") + NewLevelsDatasProvider::ResourcePath + " refused: " + reason);
  return nullptr;
}

}  // namespace

std::shared_ptr<const NewLevelsDatasTable> NewLevelsDatasProvider::LoadAll() {
  const auto text = engine::Resources::LoadText(ResourcePath);
  if (!text) return Refuse("the resource is missing");
  return Parse(*text);
}

std::shared_ptr<const NewLevelsDatasTable> NewLevelsDatasProvider::Parse(std::string_view text) {
  // With exceptions switched off, malformed text gives a discarded value, which the next line
  // tests.
  const Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_array()) return Refuse("the text is not a JSON array");
  if (document.empty()) {
    engine::Log::Warning(std::string("Level table ") + ResourcePath + " holds no record");
    return nullptr;
  }
  auto table = std::make_shared<NewLevelsDatasTable>();
  for (std::size_t i = 0; i < document.size(); ++i) {
    const Json& record = document[i];
    const std::string where = "element " + std::to_string(i);
    if (!record.is_object()) return Refuse(where + " is not an object");
    const auto id = IntMember(record, "ID");
    const auto index = IntMember(record, "Index");
    const auto exp = IntMember(record, "Exp");
    if (!id || !index || !exp) return Refuse(where + " needs whole numbers ID, Index and Exp");
    // Only the ID has to be unique; two records with the same Index are both accepted.
    if (!table->Add(NewLevelsDatas(*id, *index, *exp))) {
      return Refuse(where + " repeats the ID " + std::to_string(*id));
    }
  }
  return table;
}
