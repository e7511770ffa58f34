/*
 * Lists the diamonds the local SDK's database says were granted, through orders and redeemed gift
 * codes. The constructor loads each product's diamonds from the packaged catalog, and ReadDatabase
 * adds an order's extra reward to them. Read goes to the database only when the stamp of the file
 * and its journal has changed, and otherwise returns the grants of the last read.
 */
#include "tests/app/SdkLedger.h"

#include <sqlite3.h>

#include <fstream>

#include <nlohmann/json.hpp>

namespace numble::testing {
namespace {

using Json = nlohmann::json;

constexpr const char* DiamondItem = "1";
constexpr std::streamsize WalHeaderBytes = 32;

std::string Column(sqlite3_stmt* statement, int column) {
  // SQLite returns a null pointer for a NULL column, which must not reach std::string.
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Runs `sql` on the database and hands every row to `row`; false when the database cannot be read.
template <typename Row>
bool EachRow(sqlite3* db, const char* sql, Row row) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
  sqlite3_finalize(statement);
  // The loop also ends on an error such as a lock, so only SQLITE_DONE means that every row was
  // seen. Rows handed over before an error stay with the caller.
  return step == SQLITE_DONE;
}

}  // namespace

SdkLedger::SdkLedger() {
  std::ifstream in(std::string(NUMBLE_SOURCE_ASSETS) + "/StreamingAssets/config/vtsdk_direct_config.json");
  const Json config = Json::parse(in, nullptr, false);
  if (config.is_discarded()) return;
  for (const Json& product : config["store"]["catalog"]["iap"]) {
    productDiamonds[product.value("productId", "")] = Diamonds(product["rewards"].dump());
  }
}

// A reward is a JSON object from item to amount: {"1":30} gives 30, while {"2":5}, a fractional
// amount or text that is not JSON gives 0.
int SdkLedger::Diamonds(const std::string& rewardJson) {
  const Json rewards = Json::parse(rewardJson, nullptr, false);
  if (!rewards.is_object() || !rewards.contains(DiamondItem) || !rewards[DiamondItem].is_number_integer()) return 0;
  return rewards[DiamondItem].get<int>();
}

int SdkLedger::OrderDiamonds(const std::string& productId, const std::string& extraRewardJson) const {
  const auto product = productDiamonds.find(productId);
  // A product not in the catalog counts 0, so only the extra reward is left. A product of 100 with
  // the extra {"1":20} gives 120.
  return (product == productDiamonds.end() ? 0 : product->second) + Diamonds(extraRewardJson);
}

std::optional<SdkLedger::Stamp> SdkLedger::StampOf(const std::filesystem::path& file) {
  std::error_code error;
  Stamp stamp{file, std::filesystem::file_size(file, error), 0, std::filesystem::last_write_time(file, error), {}, {}};
  if (error) return std::nullopt;
  const std::filesystem::path journal = file.string() + "-wal";
  stamp.journalSize = std::filesystem::file_size(journal, error);
  if (!error) stamp.journalTime = std::filesystem::last_write_time(journal, error);
  if (error) return stamp;  // no journal
  std::ifstream in(journal, std::ios::binary);
  stamp.journalHeader.resize(WalHeaderBytes);
  in.read(stamp.journalHeader.data(), WalHeaderBytes);
  // A journal shorter than the header leaves only the bytes really read in the stamp.
  stamp.journalHeader.resize(static_cast<std::size_t>(in.gcount()));
  return stamp;
}

std::vector<SdkLedger::Grant> SdkLedger::Read(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / "sdk" / "sdk.db";
  // The stamp is taken before the read: if the app writes meanwhile, the stored stamp is the older
  // one and the next call reads again.
  const std::optional<Stamp> stamp = StampOf(file);
  if (!stamp) return {};
  if (stamp == lastStamp) return lastGrants;
  std::vector<Grant> grants;
  const bool whole = ReadDatabase(file, grants);
  // After an incomplete read no stamp is kept, so the next call cannot take these grants for the
  // full list.
  lastStamp = whole ? stamp : std::nullopt;
  lastGrants = grants;
  return grants;
}

bool SdkLedger::ReadDatabase(const std::filesystem::path& file, std::vector<Grant>& grants) const {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
    sqlite3_close(db);
    return false;
  }
  // The app may hold a lock on the database; wait up to 2 seconds for it instead of failing at
  // once.
  sqlite3_busy_timeout(db, 2000);
  const bool orders = EachRow(db,
          "SELECT transaction_key, account, product_id, reward_json FROM orders "
          "WHERE state IN ('verified', 'finished') ORDER BY rowid",
          [&](sqlite3_stmt* row) {
            grants.push_back({Column(row, 0), Column(row, 1), OrderDiamonds(Column(row, 2), Column(row, 3))});
          });
  const bool gifts = EachRow(db,
          "SELECT r.transaction_key, r.account, c.reward_json FROM gift_redemptions r "
          "JOIN gift_codes c ON c.code = r.code ORDER BY r.rowid",
          [&](sqlite3_stmt* row) { grants.push_back({Column(row, 0), Column(row, 1), Diamonds(Column(row, 2))}); });
  sqlite3_close(db);
  return orders && gifts;
}

}  // namespace numble::testing
