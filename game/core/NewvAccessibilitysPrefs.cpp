/*
 * Reads and writes three player choices straight from the save document, with no copy of its own.
 * Each getter fetches the stored value, checks it and falls back to the default; each setter goes
 * through Store, which writes and then raises Changed. Before the document is loaded, reads give
 * the defaults and writes do nothing.
 */
#include "game/core/NewvAccessibilitysPrefs.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"

using Prefs = NewGamesPlayersPrefsManagers;
using Json = Prefs::Json;

engine::Event<> NewvAccessibilitysPrefs::Changed;

namespace {

// The stored value of `key`; null before the document is loaded or when absent.
Json Stored(const char* key) {
  const Prefs* prefs = Prefs::Existing();
  return prefs && prefs->IsDataReady() ? prefs->GetData(key) : Json();
}

void WarnUnreadable(const char* key, const Json& value) {
  static std::string lastWarned;
  const std::string text = std::string(key) + "=" + value.dump();
  if (text == lastWarned) return;  // read every frame: say it once
  lastWarned = text;
  engine::Log::Warning("SaveData: \"" + std::string(key) + "\" holds " + value.dump() + "; the default is used");
}

// Takes 64 bits so that a large stored number is compared before it is narrowed to int.
bool IsSpeed(std::int64_t percent) {
  return std::find(std::begin(NewvAccessibilitysPrefs::Speeds), std::end(NewvAccessibilitysPrefs::Speeds),
                   percent) != std::end(NewvAccessibilitysPrefs::Speeds);
}

}  // namespace

bool NewvAccessibilitysPrefs::Switch(const char* key) {
  const Json value = Stored(key);
  if (value.is_null()) return false;
  // Only the integers 0 and 1 are accepted; a JSON true is not an integer, so it is logged and
  // read as off, as is 2.
  if (value.is_number_integer() && (value.get<std::int64_t>() == 0 || value.get<std::int64_t>() == 1)) {
    return value.get<std::int64_t>() == 1;
  }
  WarnUnreadable(key, value);
  return false;
}

bool NewvAccessibilitysPrefs::ColorAid() { return Switch(ColorAidOpen); }
bool NewvAccessibilitysPrefs::ReducedMotion() { return Switch(ReducedMotionOpen); }

int NewvAccessibilitysPrefs::SpeedPercent() {
  const Json value = Stored(AnimationSpeed);
  if (value.is_null()) return Speeds[0];
  if (value.is_number_integer() && IsSpeed(value.get<std::int64_t>())) return value.get<int>();
  WarnUnreadable(AnimationSpeed, value);
  return Speeds[0];
}

int NewvAccessibilitysPrefs::NextSpeedPercent(int percent) {
  const int* at = std::find(std::begin(Speeds), std::end(Speeds), percent);
  if (at == std::end(Speeds)) return Speeds[1];
  // The step comes before the test: 100 gives 150, while 200 reaches the end and wraps to 100.
  return ++at == std::end(Speeds) ? Speeds[0] : *at;
}

void NewvAccessibilitysPrefs::SetColorAid(bool on) { Store(ColorAidOpen, on ? 1 : 0); }
void NewvAccessibilitysPrefs::SetReducedMotion(bool on) { Store(ReducedMotionOpen, on ? 1 : 0); }

void NewvAccessibilitysPrefs::SetSpeedPercent(int percent) {
  // A percentage outside the list, such as 120, is stored as 100.
  Store(AnimationSpeed, IsSpeed(percent) ? percent : Speeds[0]);
}

void NewvAccessibilitysPrefs::Store(const char* key, int value) {
  Prefs* prefs = Prefs::Existing();
  if (!prefs || !prefs->IsDataReady()) return;
  prefs->SaveData(key, value);
  // Raised after the write, and also when the value stored before was the same.
  Changed.Invoke();
}
