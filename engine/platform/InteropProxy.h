#pragma once
#include <string>
#include <string_view>

#include "engine/platform/InteropObject.h"

namespace engine {

// An object of ours handed to a platform object as the implementation of one of its interfaces (a listener, a
// provider, a callback). The platform side checks the interface by name and calls the proxy's methods by name,
// usually from threads of its own.
class InteropProxy : public InteropObject {
 public:
  explicit InteropProxy(std::string interfaceName) : InteropObject(interfaceName) {}

  const std::string& InterfaceName() const { return ClassName(); }
  bool Implements(std::string_view name) const { return name == InterfaceName(); }
};

}  // namespace engine
