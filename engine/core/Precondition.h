#pragma once
#include <string_view>

namespace engine {

// A caller's mistake the callee survives: the guard still returns, but the mistake is not hidden. Each call site
// logs an error the first time its condition fails and stays quiet after that, so a mistake made every frame
// does not flood the log.
class Precondition {
 public:
  // Logs "`condition` failed at file:line" as an error unless this site has logged already.
  static void Failed(bool& logged, std::string_view condition, std::string_view file, int line);
};

}  // namespace engine

// True when `condition` holds; otherwise logged once for this call site, and false. Use as
// `if (!NUMBLE_EXPECT(tween)) return;`.
#define NUMBLE_EXPECT(condition)                                                        \
  ([&]() -> bool {                                                                      \
    if (condition) return true;                                                         \
    static bool numbleLogged = false;                                                   \
    ::engine::Precondition::Failed(numbleLogged, #condition, __FILE__, __LINE__);       \
    return false;                                                                       \
  }())
