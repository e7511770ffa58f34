/*
 * Keeps a process-wide table from class name to factory behind one mutex. Create looks the factory
 * up under the lock, runs it after releasing the lock, and hands out an object or throws, so
 * callers need no null check.
 */
#include "engine/platform/InteropRegistry.h"

#include <exception>
#include <map>
#include <mutex>

#include "engine/platform/InteropException.h"

namespace engine {

namespace {

std::mutex registryMutex;
// Built on first use, so a registration made during static initialisation finds the map ready.
// Callers must hold registryMutex.
std::map<std::string, InteropRegistry::Factory, std::less<>>& Factories() {
  static std::map<std::string, InteropRegistry::Factory, std::less<>> factories;
  return factories;
}

}  // namespace

void InteropRegistry::Register(std::string className, Factory factory) {
  std::lock_guard lock(registryMutex);
  Factories()[std::move(className)] = std::move(factory);
}

void InteropRegistry::Unregister(std::string_view className) {
  std::lock_guard lock(registryMutex);
  const auto found = Factories().find(className);
  if (found != Factories().end()) Factories().erase(found);
}

bool InteropRegistry::IsRegistered(std::string_view className) {
  std::lock_guard lock(registryMutex);
  return Factories().find(className) != Factories().end();
}

std::shared_ptr<InteropObject> InteropRegistry::Create(std::string_view className) {
  // A copy, so the factory stays valid when another thread replaces or unregisters it while it
  // runs.
  Factory factory;
  {
    std::lock_guard lock(registryMutex);
    const auto found = Factories().find(className);
    if (found == Factories().end()) throw InteropException("class not found: " + std::string(className));
    factory = found->second;
  }
  // The factory runs outside the lock, so a constructor may itself look classes up.
  std::shared_ptr<InteropObject> object;
  try {
    object = factory();
  } catch (const InteropException&) {
    throw;
  } catch (const std::exception& error) {
    throw InteropException(error.what());
  }
  // A factory may return null without throwing; that becomes an error here.
  if (!object) throw InteropException("factory of " + std::string(className) + " returned no object");
  return object;
}

}  // namespace engine
