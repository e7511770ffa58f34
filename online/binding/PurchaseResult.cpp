/*
 * Turns a purchase payload's JSON text into a PurchaseResult by looking up top-level members and
 * falling back to a default when one is missing or null.
 */
#include "online/binding/PurchaseResult.h"

#include <nlohmann/json.hpp>

#include "online/binding/FormatException.h"

namespace VeltoSDK {

namespace {

using Document = nlohmann::ordered_json;

std::optional<std::string> ScalarText(const Document& root, const char* key) {
  const auto found = root.find(key);
  if (found == root.end() || found->is_null()) return std::nullopt;
  // A string is returned without its JSON quotes; other values go through dump, so 12 reads as
  // "12" and true as "true".
  if (found->is_string()) return found->get<std::string>();
  return found->dump();
}

}  // namespace

PurchaseResult PurchaseResult::Parse(std::string_view payloadJson) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // meets the same throw below.
  const Document root = Document::parse(payloadJson, nullptr, false);
  if (!root.is_object()) throw FormatException("purchase result payload is not a JSON object");

  PurchaseResult result;
  result.transactionKey = ScalarText(root, "transactionKey").value_or("");
  result.source = ScalarText(root, "source").value_or("purchase");
  result.authorityMode = ScalarText(root, "authorityMode").value_or("");
  result.productId = ScalarText(root, "productId").value_or("");
  result.rewardJson = ScalarText(root, "rewardJson");
  result.grantId = ScalarText(root, "grantId");
  const auto projection = root.find("projection");
  if (projection != root.end() && !projection->is_null()) result.projectionJson = projection->dump();
  return result;
}

}  // namespace VeltoSDK
