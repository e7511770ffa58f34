#include "sdklib/SdkConfig.h"

#include <climits>
#include <set>

#include "sdklib/SdkError.h"

namespace velto_local {

namespace {

using Json = nlohmann::ordered_json;

constexpr int MaxLatencyMs = 600000;
constexpr std::size_t MaxCodeLength = 128;

[[noreturn]] void Invalid(const std::string& path, const std::string& problem) {
  throw SdkError("invalid sdk config: " + path + " " + problem);
}

// Reads optional members of one object, each checked for type and range; the path prefixes error texts.
class Section {
 public:
  Section(const Json* object, std::string path) : object(object), path(std::move(path)) {}

  const Json* Find(const char* key) const {
    if (!object) return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
  }
  std::string Path(const char* key) const { return path.empty() ? key : path + "." + key; }

  Section Child(const char* key) const {
    const Json* child = Find(key);
    if (child && !child->is_object()) Invalid(Path(key), "must be an object");
    return Section(child, Path(key));
  }
  void Read(const char* key, bool& into) const {
    if (const Json* value = Find(key)) {
      if (!value->is_boolean()) Invalid(Path(key), "must be true or false");
      into = value->get<bool>();
    }
  }
  void Read(const char* key, int& into, int min, int max) const {
    if (const Json* value = Find(key)) {
      if (!value->is_number_integer()) Invalid(Path(key), "must be an integer");
      const auto number = value->get<std::int64_t>();
      if (number < min || number > max) {
        Invalid(Path(key), "must be from " + std::to_string(min) + " to " + std::to_string(max));
      }
      into = static_cast<int>(number);
    }
  }
  void Read(const char* key, std::string& into) const {
    if (const Json* value = Find(key)) {
      if (!value->is_string() || value->get<std::string>().empty()) Invalid(Path(key), "must be a non-empty string");
      into = value->get<std::string>();
    }
  }
  template <typename Enum, typename ParseFn>
  void ReadChoice(const char* key, Enum& into, ParseFn parse, const char* choices) const {
    std::string name;
    Read(key, name);
    if (name.empty()) return;
    const auto parsed = parse(name);
    if (!parsed) Invalid(Path(key), std::string("must be one of ") + choices);
    into = *parsed;
  }

 private:
  const Json* object;
  std::string path;
};

void ReadCatalog(const Section& store, SdkConfig& config) {
  const Json* catalog = store.Find("catalog");
  if (!catalog) Invalid("store.catalog", "is required");
  if (!catalog->is_object()) Invalid("store.catalog", "must be an object");
  const auto revision = catalog->find("revision");
  if (revision == catalog->end() || !revision->is_number_integer() || revision->get<std::int64_t>() < 0 ||
      revision->get<std::int64_t>() > INT_MAX) {
    Invalid("store.catalog.revision", "must be an integer from 0 to 2147483647");
  }
  const auto iap = catalog->find("iap");
  if (iap == catalog->end() || !iap->is_array()) Invalid("store.catalog.iap", "must be an array");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < iap->size(); ++i) {
    const Json& product = (*iap)[i];
    const std::string where = "store.catalog.iap[" + std::to_string(i) + "]";
    if (!product.is_object()) Invalid(where, "must be an object");
    const auto id = product.find("productId");
    if (id == product.end() || !id->is_string() || id->get<std::string>().empty()) {
      Invalid(where + ".productId", "must be a non-empty string");
    }
    if (!seen.insert(id->get<std::string>()).second) Invalid(where + ".productId", "is a duplicate");
  }
  config.catalog = *catalog;
}

SdkConfig::GiftCode ReadGiftCode(const Json& entry, const std::string& where) {
  if (!entry.is_object()) Invalid(where, "must be an object");
  const Section section(&entry, where);
  SdkConfig::GiftCode code;
  std::string raw;
  section.Read("code", raw);
  code.code = SdkConfig::NormaliseCode(raw);
  if (code.code.empty() || code.code.size() > MaxCodeLength) Invalid(where + ".code", "must be 1 to 128 characters");
  const Json* rewards = section.Find("rewards");
  if (!rewards || !rewards->is_object() || rewards->empty()) Invalid(where + ".rewards", "must be a non-empty object");
  code.rewardJson = rewards->dump();
  section.Read("usesPerAccount", code.usesPerAccount, 1, INT_MAX);
  if (const Json* expires = section.Find("expiresAtMs")) {
    if (!expires->is_number_integer() || expires->get<std::int64_t>() < 0) {
      Invalid(where + ".expiresAtMs", "must be a non-negative integer");
    }
    code.expiresAtMs = expires->get<std::int64_t>();
  }
  section.Read("eventEnded", code.eventEnded);
  return code;
}

void ReadGiftCodes(const Section& gifts, SdkConfig& config) {
  gifts.Read("latencyMs", config.redeemLatencyMs, 0, MaxLatencyMs);
  const Json* codes = gifts.Find("codes");
  if (!codes) return;
  if (!codes->is_array()) Invalid("giftCodes.codes", "must be an array");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < codes->size(); ++i) {
    const std::string where = "giftCodes.codes[" + std::to_string(i) + "]";
    auto code = ReadGiftCode((*codes)[i], where);
    if (!seen.insert(code.code).second) Invalid(where + ".code", "is a duplicate");
    config.giftCodes.push_back(std::move(code));
  }
}

}  // namespace

SdkConfig SdkConfig::Parse(std::string_view text) {
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) throw SdkError("invalid sdk config: not valid JSON");
  if (!root.is_object()) throw SdkError("invalid sdk config: not a JSON object");
  const Section top(&root, "");

  SdkConfig config;
  int version = 0;
  top.Read("configVersion", version, 0, INT_MAX);
  if (version != 1) Invalid("configVersion", "must be 1");
  top.Read("appId", config.appId);
  if (config.appId.empty()) Invalid("appId", "is required");

  top.Child("accounts").ReadChoice("signOut", config.signOut, ParseSignOutMode, "ok, fail, gone");
  top.Child("restart").Read("allowed", config.restartAllowed);
  const Section cloud = top.Child("cloud");
  cloud.Read("enabled", config.cloudEnabled);
  cloud.Read("debounceMs", config.cloudDebounceMs, 0, MaxLatencyMs);
  const Section store = top.Child("store");
  store.Read("latencyMs", config.storeLatencyMs, 0, MaxLatencyMs);
  store.Read("httpStatus", config.storeHttpStatus, 0, 599);
  ReadCatalog(store, config);
  const Section billing = top.Child("billing");
  billing.Read("enabled", config.billingEnabled);
  billing.Read("latencyMs", config.billingLatencyMs, 0, MaxLatencyMs);
  billing.ReadChoice("outcome", config.purchaseOutcome, ParsePurchaseOutcome, "approve, cancel, pending, fail");
  billing.Read("pendingVerifyMs", config.pendingVerifyMs, 0, MaxLatencyMs);
  billing.Read("failErrorCode", config.failErrorCode);
  ReadGiftCodes(top.Child("giftCodes"), config);
  top.Child("telemetry").Read("enabled", config.telemetryEnabled);
  return config;
}

std::string SdkConfig::NormaliseCode(std::string_view code) {
  const auto first = code.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = code.find_last_not_of(" \t\r\n");
  std::string out(code.substr(first, last - first + 1));
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace velto_local
