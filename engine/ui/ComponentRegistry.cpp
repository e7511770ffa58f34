/*
 * Maps type names to a factory and a field reader, adding the engine's types before the first
 * registration or lookup.
 */
#include "engine/ui/ComponentRegistry.h"

#include <map>
#include <utility>

#include "engine/ui/EngineComponentTypes.h"

namespace engine {
namespace {

std::map<std::string, ComponentRegistry::Entry, std::less<>>& Entries() {
  static std::map<std::string, ComponentRegistry::Entry, std::less<>> entries;
  return entries;
}

void EnsureEngineTypes() {
  static bool done = false;
  if (done) return;
  // Set before the call, so a Register made from inside RegisterAll returns here at once instead
  // of recursing.
  done = true;
  EngineComponentTypes::RegisterAll();
}

}  // namespace

void ComponentRegistry::Register(std::string typeName, Factory create, Reader read) {
  EnsureEngineTypes();
  Entries()[std::move(typeName)] = {std::move(create), std::move(read)};
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view typeName) {
  EnsureEngineTypes();
  auto found = Entries().find(typeName);
  // Map entries do not move, so the pointer outlives later registrations.
  return found == Entries().end() ? nullptr : &found->second;
}

}  // namespace engine
