#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Button;
}

// Sound, music and vibration switches, the purchase restore (answered by a toast) and the sign-out. Each
// switch is a pair of buttons of which the one matching the stored state is shown; tapping it flips the switch.
class NewvsUIsGamesSettings : public NewParentUIPage {
 public:
  static constexpr const char* RestoreProductId = "nb_removeads";
  // The answer to a restore with payments connected: consumables come back through the SDK's orders.
  static constexpr const char* NothingToRestoreText = "Nothing to restore";

  NewvsUIsGamesSettings();
  ~NewvsUIsGamesSettings() override;

  std::string TemplatePathName() override { return "Prefabs/UI/NewvsUIsGamesSettings"; }
  void OnCreate() override;
  void OnEnter() override;
  void OnRelease() override;

  engine::Handle<engine::Button> closeBtn;
  engine::Handle<engine::Button> soundOpen;
  engine::Handle<engine::Button> soundClose;
  engine::Handle<engine::Button> musicOpen;
  engine::Handle<engine::Button> musicClose;
  engine::Handle<engine::Button> shockOpen;
  engine::Handle<engine::Button> shockClose;
  engine::Handle<engine::Button> restoreBtn;
  engine::Handle<engine::Button> logoutBtn;  // null for a template without "Button_Logout"

 private:
  struct Switch {
    const char* key;  // player data key: 1 on, 0 off
    engine::Handle<engine::Button> NewvsUIsGamesSettings::*open;
    engine::Handle<engine::Button> NewvsUIsGamesSettings::*close;
    bool audible;  // sound and music are applied to the audio at once
  };
  static const Switch Switches[3];

  void ShowSwitch(const Switch& entry, bool on);
  void SetSwitch(const Switch& entry, bool on);
  void OnRestore();
  void OnLogout();
  void UnbindLogout();

  engine::Event<bool>::Token logoutBusyToken = 0;  // while bound to the logout service's busy state
};
