#pragma once
#include <optional>
#include <string_view>

namespace velto_local {

// How signOut behaves: succeeds, fails while the account stays signed in, or fails with the session gone anyway.
enum class SignOutMode { Ok, Fail, Gone };

inline const char* SignOutModeName(SignOutMode mode) {
  switch (mode) {
    case SignOutMode::Ok: return "ok";
    case SignOutMode::Fail: return "fail";
    case SignOutMode::Gone: return "gone";
  }
  return "ok";
}

inline std::optional<SignOutMode> ParseSignOutMode(std::string_view name) {
  for (const auto mode : {SignOutMode::Ok, SignOutMode::Fail, SignOutMode::Gone}) {
    if (name == SignOutModeName(mode)) return mode;
  }
  return std::nullopt;
}

}  // namespace velto_local
