/*
 * Sends the typed gift code to the gift-code service and keeps the input and buttons in step with
 * the service's state. A press on the claim button submits the text, and the service's Completed
 * event later decides whether the field is emptied or focused again. BusyChanged and the page's
 * own handlers all go through RefreshControls, which reads the service afresh instead of keeping a
 * copy of its state. The two subscriptions are made once in OnCreate and dropped in OnRelease or,
 * failing that, in the destructor.
 */
#include "game/screens/NewvsUIsGamesGiftCodes.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"  // before InputField.h, which handles a Text it only declares
#include "engine/ui/InputField.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/VeltoSdkGiftCodeLayout.h"
#include "online/host/VeltoSdkGiftCodeService.h"

using W = NewvUIsPagesWidgets;
using Brambly::Sdk::VeltoSdkGiftCodeService;
using Brambly::Sdk::VeltoSdkGiftOutcome;

NewvsUIsGamesGiftCodes::NewvsUIsGamesGiftCodes()
    : NewParentUIPage(NewvsUIsPagesTypes::PopUp, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {
  // The template carries the panel layout component.
  Brambly::Sdk::VeltoSdkGiftCodeLayout::RegisterTemplateType();
}

// The service's events are static and outlive the page. After OnRelease this call finds
// eventsBound false and does nothing.
NewvsUIsGamesGiftCodes::~NewvsUIsGamesGiftCodes() { UnbindEvents(); }

void NewvsUIsGamesGiftCodes::OnCreate() {
  engine::Transform* root = PageTransform();
  codeInput = W::FindOptional<engine::InputField>(root, "OpenAnim/RedeemCodePanel");
  claimBtn = W::FindOptional<engine::Button>(root, "OpenAnim/ClaimBtn");
  closeBtn = W::FindOptional<engine::Button>(root, "OpenAnim/CloseBtn");
  W::Bind(claimBtn.Get(), *this, &NewvsUIsGamesGiftCodes::OnClaimClicked);
  W::Bind(closeBtn.Get(), *this, &NewvsUIsGamesGiftCodes::OnCloseClicked);
  // A repeated OnCreate looks the widgets up again but must not subscribe twice: the new tokens
  // would overwrite the old ones, which could then no longer be unsubscribed.
  if (eventsBound) return;
  busyToken = VeltoSdkGiftCodeService::BusyChanged.Subscribe(
      W::Guarded(*this, [](NewvsUIsGamesGiftCodes& page, bool) { page.RefreshControls(); }));
  completedToken = VeltoSdkGiftCodeService::Completed.Subscribe(
      W::Guarded(*this, &NewvsUIsGamesGiftCodes::OnServiceCompleted));
  eventsBound = true;
}

void NewvsUIsGamesGiftCodes::OnEnter() {
  if (engine::InputField* input = codeInput.Get()) input->SetText("");
  RefreshControls();
  FocusInput();
}

void NewvsUIsGamesGiftCodes::RefreshControls() {
  const bool busy = VeltoSdkGiftCodeService::IsBusy();
  W::SetInteractable(codeInput.Get(), !busy);
  // Claiming needs the service both idle and unlocked. When it is idle but locked, the input and
  // the close button work while the claim button stays disabled.
  W::SetInteractable(claimBtn.Get(), !busy && !VeltoSdkGiftCodeService::IsClaimLocked());
  W::SetInteractable(closeBtn.Get(), !busy);
}

void NewvsUIsGamesGiftCodes::FocusInput() {
  engine::InputField* input = codeInput.Get();
  // A disabled input is not focused, which is why OnEnter refreshes the controls before it calls
  // this.
  if (!input || !input->Interactable()) return;
  engine::EventSystem::SetSelectedGameObject(&input->gameObject());
  input->ActivateInputField();
}

void NewvsUIsGamesGiftCodes::OnClaimClicked() {
  engine::InputField* input = codeInput.Get();
  // Checked here as well as in RefreshControls, so a press that arrives before the button is
  // greyed submits nothing.
  if (VeltoSdkGiftCodeService::IsBusy() || VeltoSdkGiftCodeService::IsClaimLocked() || !input) return;
  // A code refused before it is sent (empty, too long, no SDK) leaves the player typing: the press on the
  // claim button took the selection away from the input.
  if (VeltoSdkGiftCodeService::Submit(input->GetText())) {
    input->DeactivateInputField();
  } else {
    FocusInput();
  }
  RefreshControls();
}

void NewvsUIsGamesGiftCodes::OnCloseClicked() {
  // A press during a running claim is dropped, so the button cannot close the page before the
  // outcome arrives.
  if (!VeltoSdkGiftCodeService::IsBusy()) NewvsUIsManagers::Instance().ClosePage(this);
}

void NewvsUIsGamesGiftCodes::OnServiceCompleted(VeltoSdkGiftOutcome outcome) {
  engine::InputField* input = codeInput.Get();
  // Only a success empties the field. After another outcome the text stays, so the player can
  // correct it instead of typing it again.
  if (outcome == VeltoSdkGiftOutcome::Success) {
    if (input) {
      input->SetText("");
      input->DeactivateInputField();
    }
    engine::EventSystem::SetSelectedGameObject(nullptr);
  } else {
    FocusInput();
  }
  RefreshControls();
}

void NewvsUIsGamesGiftCodes::UnbindEvents() {
  if (!eventsBound) return;
  VeltoSdkGiftCodeService::BusyChanged.Unsubscribe(busyToken);
  VeltoSdkGiftCodeService::Completed.Unsubscribe(completedToken);
  eventsBound = false;
}

void NewvsUIsGamesGiftCodes::OnRelease() {
  UnbindEvents();
  if (engine::Button* claim = claimBtn.Get()) claim->OnClick().RemoveAllListeners();
  if (engine::Button* close = closeBtn.Get()) close->OnClick().RemoveAllListeners();
  NewParentUIPage::OnRelease();
}
