#pragma once
#include <cstdint>
#include <string>

#include "game/ui/NewParentUIPage.h"

struct NewGamesStatistics;

// The player's statistics, read from the save document at every show. Reached from the start page and from
// the accessibility page of the settings; its close button goes back.
class NewvsUIsGamesStatistics : public NewParentUIPage {
 public:
  NewvsUIsGamesStatistics();

  std::string TemplatePathName() override { return "Prefabs/UI/NewvsUIsGamesStatistics"; }
  void OnCreate() override;
  void OnEnter() override;

  // "45 s", "12 min 05 s", "3 h 07 min".
  static std::string TimeText(std::int64_t seconds);

 private:
  void ShowValue(const char* name, const std::string& value) const;
  void Show(const NewGamesStatistics& stats) const;
};
