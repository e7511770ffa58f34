#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velto_local {

// Asks the player who signs in on a device where nobody is signed in but earlier accounts are known (after a
// sign-out). The very first launch never asks: it signs a new guest in at once. The headless decider answers
// "new guest" at once; the window's decider shows the built-in account chooser.
//
// The library, not the decider, keeps the rules of an answer:
// - only the first answer counts; a later one is logged and ignored;
// - an account id that was not offered signs the most recent account in (an answer never creates an account
//   other than through "new guest");
// - no answer within the library's time-out (LocalSdk::SetSignInDecider, five minutes unless set) signs the
//   most recent account in, as closing the chooser does, and withdraws the request.
class SignInDecider {
 public:
  struct Account {
    std::string id;
    std::string label;              // short display label
    std::int64_t lastSignInMs = 0;  // UTC milliseconds
  };
  struct Request {
    std::uint64_t id = 0;           // unique per library process, for Withdraw
    std::vector<Account> accounts;  // newest sign-in first, 1 to MaxOffered
  };
  static constexpr std::size_t MaxOffered = 5;
  // An offered account id, or nullopt for a new guest. Call once, on any thread.
  using Decided = std::function<void(std::optional<std::string> accountId)>;

  virtual ~SignInDecider() = default;
  virtual void Decide(const Request& request, Decided decided) = 0;
  // The library stopped waiting for `requestId` (time-out); a decider with a UI hides it. Any thread.
  virtual void Withdraw(std::uint64_t requestId) { (void)requestId; }
};

}  // namespace velto_local
