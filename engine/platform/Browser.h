#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens a URL in the system browser without a shell: the launcher runs detached with the URL as its last
// argument.
class Browser {
 public:
  // False when the URL is empty or the launcher could not be started; a browser that fails later is not seen.
  static bool Open(std::string_view url);
  // Replaces the launcher ({"xdg-open"} by default); an empty command restores the default.
  static void SetLauncher(std::vector<std::string> command);
};

}  // namespace engine
