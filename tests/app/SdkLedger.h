#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace numble::testing {

// What the local SDK has committed to give away, read from its database (sdk/sdk.db under a data folder):
// every verified or finished order and every accepted gift-code redemption, with the account it belongs to
// and its diamonds. The referee's own ledger of grants owed, independent of what the host recorded.
class SdkLedger {
 public:
  struct Grant {
    std::string key;  // the transaction key the host grants by
    std::string account;
    int diamonds = 0;
    bool operator==(const Grant&) const = default;
  };

  // Reads the product prices in diamonds from the packaged SDK configuration.
  SdkLedger();
  // The grants in the database under `dataDir`; empty when there is no database yet. The database is read
  // again only when its files changed since the previous call.
  std::vector<Grant> Read(const std::filesystem::path& dataDir);

 private:
  // What tells one state of the database files from another: their sizes and times, and the journal's
  // header, whose salts change each time the journal starts over.
  struct Stamp {
    std::filesystem::path file;
    std::uintmax_t size = 0, journalSize = 0;
    std::filesystem::file_time_type time, journalTime;
    std::string journalHeader;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> StampOf(const std::filesystem::path& file);
  // False when the database could not be read whole.
  bool ReadDatabase(const std::filesystem::path& file, std::vector<Grant>& grants) const;

  int OrderDiamonds(const std::string& productId, const std::string& extraRewardJson) const;
  static int Diamonds(const std::string& rewardJson);

  std::map<std::string, int> productDiamonds;
  std::optional<Stamp> lastStamp;
  std::vector<Grant> lastGrants;
};

}  // namespace numble::testing
