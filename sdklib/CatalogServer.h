#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sdklib/SdkDatabase.h"

namespace velto_local {

// The store server: the catalog it serves ("revision" and "iap") lives in the database, seeded from the
// configuration whenever the configured revision is higher than the stored one, so a revision once served is
// never replaced by a lower one.
class CatalogServer {
 public:
  explicit CatalogServer(SdkDatabase& db) : db(db) {}

  void Seed(const nlohmann::ordered_json& catalog);
  nlohmann::ordered_json Catalog();
  std::int64_t Revision();
  // The product object of that id, when it is listed and enabled.
  std::optional<nlohmann::ordered_json> SellableProduct(const std::string& productId);

  // The response envelope {"httpStatus", "code", "message", "data", "error_code"}: the catalog for a 2xx
  // status, an error with an empty "data" otherwise.
  std::string Envelope(int httpStatus);

 private:
  SdkDatabase& db;
};

}  // namespace velto_local
