#pragma once

class NewvsUIsGamesSettings;

// The hints switch of the settings page: a row of its own template under the settings card, a pair of
// buttons of which the one matching the stored state shows; tapping it flips the switch.
class NewvsUIsHintsSwitchs {
 public:
  static constexpr const char* TemplatePath = "Prefabs/UI/SettingsHintRow";
  static constexpr const char* OpenPath = "Row_Hints/Button_HintOpen";
  static constexpr const char* ClosePath = "Row_Hints/Button_HintClose";

  // Adds the row under the page's UI object (once per UI object) and binds its buttons to the page.
  static void Build(NewvsUIsGamesSettings& page);
  // Shows the stored state.
  static void Show(NewvsUIsGamesSettings& page);
};
