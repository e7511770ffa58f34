#include "app/BackKey.h"

#include <SDL2/SDL.h>

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/screens/NewvUIsTopsPages.h"
#include "online/host/VeltoSdkHostErrorPanel.h"
#include "sdklib/AccountChooser.h"
#include "sdklib/AccountChooserView.h"
#include "sdklib/PurchasePanel.h"
#include "sdklib/PurchasePanelView.h"

namespace {

// The button that stands for back on each page, under the page's UI object; pages without one ignore back.
struct BackButton {
  std::string_view page;
  const char* button;
};
constexpr BackButton BackButtons[] = {
    {"NewvsUIsGamesRuns", "Anchors_Up/Button_Pause"},
    {"NewvsUIsGamesSettings", "BG/Button_Black"},
    {"NewvsUIsGamesStatistics", "BG/Button_Black"},
    {"NewvsUIsGamesAccessibility", "BG/Button_Black"},
    {"NewvsUIsGamesResults", "Static_Image_Bg/Button_Home"},
    {"NewvsUIsGamesResurrections", "Static_Image_Bg/Button_Close"},
    {"NewvUIsGamesPauses", "Button_Continue"},
    {"NewvsUIsGameShops", "Static_Image_Bg/Button_Close"},
    {"NewvsUIsGamesGiftCodes", "OpenAnim/CloseBtn"},
    {"NewvsUIsGamesTipss", "Static_Image"},
    {"NewvUIsGamesMasks", "Static_Image_Mask"},  // cancels the armed tool
};

// The payment panel while it shows a request; null otherwise.
velto_local::PurchasePanelView* ShowingPayment() {
  engine::GameObject* panel = engine::GameObject::FindInScenes(velto_local::PurchasePanel::ObjectName);
  auto* view = panel ? panel->GetComponent<velto_local::PurchasePanelView>() : nullptr;
  return view && view->IsShowing() ? view : nullptr;
}

// The payment panel's answer when it shows a request: back cancels the payment, Return pays.
bool AnswerPayment(bool paid) {
  velto_local::PurchasePanelView* view = ShowingPayment();
  if (!view) return false;
  view->Answer(paid);
  return true;
}

// The account chooser answers back by itself (it signs the most recent account in); the page beneath must not
// act on the same key.
bool ChooserShowing() {
  engine::GameObject* chooser = engine::GameObject::FindInScenes(velto_local::AccountChooser::ObjectName);
  auto* view = chooser ? chooser->GetComponent<velto_local::AccountChooserView>() : nullptr;
  return view && view->IsShowing();
}

// Presses the button as a tap would, when a player could tap it now.
bool PressButton(const std::string& path) {
  std::string error;
  engine::GameObject* object = engine::UiConsoleCommands::Resolve(path, error);
  auto* button = object && object->ActiveInHierarchy() ? object->GetComponent<engine::Button>() : nullptr;
  if (!button || !button->IsActiveAndEnabled() || !button->IsInteractable()) return false;
  engine::PointerEventData tap;
  button->OnPointerClick(tap);
  return true;
}

}  // namespace

void BackKey::Install() {
  engine::Engine::SdlEvent.Subscribe([](const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return;
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) Press();
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) AnswerPayment(true);
  });
}

bool BackKey::TakesReturn() { return ShowingPayment() != nullptr; }

std::string BackKey::Press() {
  if (AnswerPayment(false)) return "cancel payment";
  if (ChooserShowing() || Brambly::Sdk::VeltoSdkHostErrorPanel::IsVisible()) return "";
  const std::string top = NewvUIsTopsPages::Name();
  if (top.empty()) return "";
  for (const BackButton& entry : BackButtons) {
    if (entry.page != top) continue;
    const std::string path = top + ":" + entry.button;
    return PressButton(path) ? "press " + path : "";
  }
  return "";
}
