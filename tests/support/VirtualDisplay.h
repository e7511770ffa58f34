#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace numble::testing {

// An X server of our own (Xvfb), on a display it picks itself, stopped when this goes.
class VirtualDisplay {
 public:
  // `screen`: Xvfb's screen geometry, "WIDTHxHEIGHTxDEPTH".
  explicit VirtualDisplay(const std::filesystem::path& xvfb, const std::string& screen = "1280x1024x24");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  std::string display;  // ":N"; empty when the server did not come up

 private:
  pid_t server = -1;
};

}  // namespace numble::testing
