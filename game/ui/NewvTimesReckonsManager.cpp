/*
 * Creates each timer on a scene object of its own and maps its full, prefixed name to a handle on
 * it. The create calls first settle the name, by stopping its current holder or by finding a free
 * one, and then go through Register. A timer that stops or is destroyed calls
 * RemoveNewvTimesReckons itself, so the map shrinks without any polling.
 */
#include "game/ui/NewvTimesReckonsManager.h"

#include <vector>

#include "engine/core/Log.h"
#include "game/ui/NewvTimesReckons.h"

NewvTimesReckons* NewvTimesReckonsManager::CreateNewvTimesReckons(const std::string& reckonName,
                                                                 engine::GameObject* target) {
  const std::string name = NamePrefix + reckonName;
  // StopTimer erases the old entry before Register stores the successor under the same key.
  if (NewvTimesReckons* pending = Find(name)) pending->StopTimer();
  return Register(name, target);
}

NewvTimesReckons* NewvTimesReckonsManager::CreateNewvTimesReckons(engine::GameObject* target) {
  const std::string base = NamePrefix + (target ? target->Name() : std::string());
  std::string name = base;
  // With "Timer For Shop" and "Timer For Shop0" taken, the next timer of an owner named Shop
  // becomes "Timer For Shop1".
  for (int suffix = 0; reckonDic.contains(name); ++suffix) name = base + std::to_string(suffix);
  return Register(name, target);
}

NewvTimesReckons* NewvTimesReckonsManager::CreateNewvTimesReckons(engine::Transform* target) {
  return CreateNewvTimesReckons(target ? &target->gameObject() : nullptr);
}

NewvTimesReckons* NewvTimesReckonsManager::GetNewvTimesReckonsBaseName(const std::string& reckonName) const {
  return Find(NamePrefix + reckonName);
}

void NewvTimesReckonsManager::RemoveNewvTimesReckons(const std::string& name, const NewvTimesReckons* only) {
  auto it = reckonDic.find(name);
  if (it == reckonDic.end()) return;
  // An entry whose handle has gone null is dropped whoever asks.
  if (only && it->second.Get() && it->second.Get() != only) return;
  reckonDic.erase(it);
}

void NewvTimesReckonsManager::ClearNewvTimesReckons() {
  // StopTimer erases from reckonDic, which would invalidate the iterator of a loop running over
  // it, so the handles are copied first.
  std::vector<engine::Handle<NewvTimesReckons>> pending;
  for (const auto& [name, timer] : reckonDic) pending.push_back(timer);
  for (const auto& timer : pending) {
    if (timer) timer->StopTimer();
  }
  reckonDic.clear();
}

NewvTimesReckons* NewvTimesReckonsManager::Register(const std::string& name, engine::GameObject* target) {
  if (!target) engine::Log::Warning("[UI] " + name + " has no owner and will never fire.");
  engine::GameObject* object = engine::GameObject::Create(name);
  auto* timer = object->AddComponent<NewvTimesReckons>();
  timer->target = target;
  timer->ReckonName = name;
  reckonDic[name] = timer;
  return timer;
}

NewvTimesReckons* NewvTimesReckonsManager::Find(const std::string& name) const {
  auto it = reckonDic.find(name);
  return it == reckonDic.end() ? nullptr : it->second.Get();
}
