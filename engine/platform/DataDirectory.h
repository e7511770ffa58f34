#pragma once

#include <filesystem>

namespace engine {

// The folder that holds everything the app writes: preference store, device id, log, SDK database.
// Engine::Init sets it from its options; tests point it at a temporary folder.
class DataDirectory {
 public:
  // The folder set last; empty while none is set (the services then keep nothing on disk).
  static std::filesystem::path Path();
  // Creates the folder when missing. False (and logged) when it cannot be created; the path is kept anyway so
  // later opens report their own errors against it. An empty path unsets it.
  static bool Set(const std::filesystem::path& path);
  // Where the app keeps its data unless told otherwise: $XDG_DATA_HOME/numble, else ~/.local/share/numble,
  // else ./numble-data.
  static std::filesystem::path DefaultForUser();
};

}  // namespace engine
