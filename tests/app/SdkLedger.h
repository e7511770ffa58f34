#pragma once
#include <filesystem>
#include <map>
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
  // The grants in the database under `dataDir`; empty when there is no database yet.
  std::vector<Grant> Read(const std::filesystem::path& dataDir) const;

 private:
  int OrderDiamonds(const std::string& productId, const std::string& extraRewardJson) const;
  static int Diamonds(const std::string& rewardJson);

  std::map<std::string, int> productDiamonds;
};

}  // namespace numble::testing
