#pragma once
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/ui/Singletion.h"

class NewvTimesReckons;

// Registry of pending one-shot timers by name. A named timer replaces (cancels) a pending one of the same
// name; anonymous timers take the owner's name with the first free numeric suffix and never cancel another.
class NewvTimesReckonsManager : public Singletion<NewvTimesReckonsManager> {
 public:
  static constexpr const char* NamePrefix = "Timer For ";

  // Named timer "Timer For <reckonName>".
  NewvTimesReckons* CreateNewvTimesReckons(const std::string& reckonName, engine::GameObject* target);
  // Anonymous timer "Timer For <owner name>", then "...0", "...1", ... while taken.
  NewvTimesReckons* CreateNewvTimesReckons(engine::GameObject* target);
  NewvTimesReckons* CreateNewvTimesReckons(engine::Transform* target);

  NewvTimesReckons* GetNewvTimesReckonsBaseName(const std::string& reckonName) const;
  // Drops the entry `name`; with `only` set, just when the entry is that timer (a replaced timer that dies
  // later must not drop its successor's entry).
  void RemoveNewvTimesReckons(const std::string& name, const NewvTimesReckons* only = nullptr);
  // Cancels every pending timer; none of their callbacks run.
  void ClearNewvTimesReckons();

  int Count() const { return static_cast<int>(reckonDic.size()); }

 private:
  NewvTimesReckons* Register(const std::string& name, engine::GameObject* target);
  NewvTimesReckons* Find(const std::string& name) const;

  std::map<std::string, engine::Handle<NewvTimesReckons>> reckonDic;
};
