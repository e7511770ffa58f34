#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/InteropObject.h"

namespace engine {

// Class name -> factory of platform objects, the way a phone engine finds a platform class by its qualified
// name. A platform library registers its classes at start-up; callers create instances without knowing who
// implements them. Any thread may register or create.
class InteropRegistry {
 public:
  using Factory = std::function<std::shared_ptr<InteropObject>()>;

  // Replaces an earlier factory of the same name.
  static void Register(std::string className, Factory factory);
  static void Unregister(std::string_view className);
  static bool IsRegistered(std::string_view className);
  // A new instance from the class's factory. Throws InteropException "class not found: " + name when no
  // factory is registered, and passes on (as InteropException) an error of the factory itself.
  static std::shared_ptr<InteropObject> Create(std::string_view className);
};

}  // namespace engine
