/*
 * Keeps one catalog row as JSON text and answers store requests from it. Seed writes the row, and
 * the reading methods query it afresh on each call, so a newly seeded revision shows at once.
 */
#include "sdklib/CatalogServer.h"

namespace velto_local {

namespace {

using Json = nlohmann::ordered_json;

std::string ErrorCodeFor(int httpStatus) {
  if (httpStatus == 401) return "UNAUTHORIZED";
  return "STORE_HTTP_" + std::to_string(httpStatus);
}

}  // namespace

void CatalogServer::Seed(const Json& catalog) {
  const std::int64_t revision = catalog.value("revision", std::int64_t{0});
  // The WHERE makes the update strict: with revision 5 stored, 4 or 5 changes nothing and 6
  // replaces it. Edited content therefore needs a higher revision to take effect.
  db.Exec("INSERT INTO catalog(id, revision, json) VALUES(1, ?1, ?2) "
          "ON CONFLICT(id) DO UPDATE SET revision = excluded.revision, json = excluded.json "
          "WHERE excluded.revision > catalog.revision",
          {revision, catalog.dump()});
}

Json CatalogServer::Catalog() {
  const auto row = db.QueryOne("SELECT json FROM catalog WHERE id = 1");
  if (!row) return Json{{"revision", 0}, {"iap", Json::array()}};
  return Json::parse(row->Text(0));
}

std::int64_t CatalogServer::Revision() {
  const auto row = db.QueryOne("SELECT revision FROM catalog WHERE id = 1");
  return row ? row->Int(0) : 0;
}

std::optional<Json> CatalogServer::SellableProduct(const std::string& productId) {
  const Json catalog = Catalog();
  for (const Json& product : catalog.value("iap", Json::array())) {
    // The object test comes first because value() throws on other JSON types.
    if (!product.is_object() || product.value("productId", "") != productId) continue;
    const auto enabled = product.find("enabled");
    // Only an explicit false disables a product; a missing or non-boolean "enabled" leaves it on
    // sale.
    if (enabled != product.end() && enabled->is_boolean() && !enabled->get<bool>()) return std::nullopt;
    return product;
  }
  return std::nullopt;
}

std::string CatalogServer::Envelope(int httpStatus) {
  const bool ok = httpStatus >= 200 && httpStatus <= 299;
  // A 204 gives code 0; a 503 gives code 503 and "STORE_HTTP_503".
  Json envelope{{"httpStatus", httpStatus},
                {"code", ok ? 0 : httpStatus},
                {"message", ok ? "ok" : "store request failed"},
                {"data", ok ? Catalog() : Json::object()},
                {"error_code", ok ? "" : ErrorCodeFor(httpStatus)}};
  return envelope.dump();
}

}  // namespace velto_local
