#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/ui/NewParentUIPage.h"
#include "online/host/VeltoSdkGiftOutcome.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

// The gift-code pop-up: the typed code goes to the gift-code service, whose toasts tell the player the
// outcome; the controls follow the service's busy and claim-locked states.
class NewvsUIsGamesGiftCodes : public NewParentUIPage {
 public:
  NewvsUIsGamesGiftCodes();
  ~NewvsUIsGamesGiftCodes() override;

  std::string TemplatePathName() override { return "Prefabs/UI/VeltoSdkGiftCode"; }
  void OnCreate() override;
  void OnEnter() override;
  void OnRelease() override;

  void RefreshControls();

  engine::Handle<engine::InputField> codeInput;
  engine::Handle<engine::Button> claimBtn;
  engine::Handle<engine::Button> closeBtn;
  bool eventsBound = false;

 private:
  void FocusInput();
  void OnClaimClicked();
  void OnCloseClicked();
  void OnServiceCompleted(Brambly::Sdk::VeltoSdkGiftOutcome outcome);
  void UnbindEvents();

  engine::Event<bool>::Token busyToken = 0;
  engine::Event<Brambly::Sdk::VeltoSdkGiftOutcome>::Token completedToken = 0;
};
