/*
 * Shows the stored sound, music and vibration choices as button pairs and starts the purchase
 * restore, the sign-out and the linked pages. The three pairs are driven by one table, so
 * OnCreate, OnEnter and SetSwitch treat them alike. A press updates the pair shown, then stores
 * the choice, then applies it to the audio where that matters. The sign-out button also follows
 * the logout service's busy event, whose subscription is held by a token until the page is
 * released or destroyed.
 */
#include "game/screens/NewvsUIsGamesSettings.h"

#include "engine/ui/Button.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/screens/NewvsUIsHintsSwitchs.h"
#include "game/screens/NewvsUIsPagesLinks.h"
#include "game/ui/GameAudio.h"
#include "game/ui/GameToast.h"
#include "game/core/NewvPlatsformUtils.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/StorePayments.h"
#include "online/host/VeltoSdkLogoutService.h"

using W = NewvUIsPagesWidgets;
using Prefs = NewGamesPlayersPrefsManagers;
using Self = NewvsUIsGamesSettings;

// The pointers to members let one set of functions serve every pair. The last value is false for
// vibration, so changing it only stores the choice and leaves the audio alone.
const Self::Switch Self::Switches[3] = {
    {Prefs::SoundOpen, &Self::soundOpen, &Self::soundClose, true},
    {Prefs::MusicOpen, &Self::musicOpen, &Self::musicClose, true},
    {Prefs::ShockOpen, &Self::shockOpen, &Self::shockClose, false},
};

NewvsUIsGamesSettings::NewvsUIsGamesSettings()
    : NewParentUIPage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::HideOther, NewvsUIsPagesColliders::None) {}

// Covers a page destroyed without OnRelease; after OnRelease the token is already 0 and nothing
// happens.
NewvsUIsGamesSettings::~NewvsUIsGamesSettings() { UnbindLogout(); }

void NewvsUIsGamesSettings::OnCreate() {
  engine::Transform* root = PageTransform();
  closeBtn = W::FindOptional<engine::Button>(root, "BG/Button_Black");
  soundOpen = W::FindOptional<engine::Button>(root, "Button_SoundOpen");
  soundClose = W::FindOptional<engine::Button>(root, "Button_SoundClose");
  musicOpen = W::FindOptional<engine::Button>(root, "Button_MusicOpen");
  musicClose = W::FindOptional<engine::Button>(root, "Button_MusicClose");
  shockOpen = W::FindOptional<engine::Button>(root, "Button_ShockOpen");
  shockClose = W::FindOptional<engine::Button>(root, "Button_ShockClose");
  restoreBtn = W::FindOptional<engine::Button>(root, "Button_Synchronize");
  logoutBtn = W::FindOptional<engine::Button>(root, "Button_Logout");
  W::Bind(closeBtn.Get(), [] { NewvsUIsManagers::Instance().ClosePage(); });
  for (const Switch& entry : Switches) {
    // The open button is the one shown while the setting is on, so pressing it turns the setting
    // off, and the close button turns it on. The handlers keep a reference to the entry, which
    // stays valid because the table is static.
    W::Bind((this->*entry.open).Get(), *this, [&entry](Self& page) { page.SetSwitch(entry, false); });
    W::Bind((this->*entry.close).Get(), *this, [&entry](Self& page) { page.SetSwitch(entry, true); });
  }
  W::Bind(restoreBtn.Get(), *this, &Self::OnRestore);
  NewvsUIsHintsSwitchs::Build(*this);
  W::Bind(logoutBtn.Get(), *this, &Self::OnLogout);
  NewvsUIsPagesLinks::BindAccessibility(W::FindOptional<engine::Button>(root, "BG/Button_Accessibility"));
  NewvsUIsPagesLinks::BindStatistics(W::FindOptional<engine::Button>(root, "BG/Button_Statistics"));
  // A token of 0 means not subscribed, so a repeated OnCreate does not subscribe a second time. A
  // template without the button needs no subscription.
  if (logoutBtn && logoutBusyToken == 0) {
    logoutBusyToken = Brambly::Sdk::VeltoSdkLogoutService::BusyChanged.Subscribe(
        W::Guarded(*this, [](Self& page, bool busy) { W::SetInteractable(page.logoutBtn.Get(), !busy); }));
  }
}

// Without payments the restore itself says that they are not connected.
void NewvsUIsGamesSettings::OnRestore() {
  NewvPlatsformUtils::Instance().OnRestoreIAP(RestoreProductId);
  if (Brambly::Sdk::StorePayments::Backend()) GameToast::Show(NothingToRestoreText);
}

void NewvsUIsGamesSettings::OnRelease() {
  UnbindLogout();
  NewParentUIPage::OnRelease();
}

void NewvsUIsGamesSettings::UnbindLogout() {
  if (logoutBusyToken == 0) return;
  Brambly::Sdk::VeltoSdkLogoutService::BusyChanged.Unsubscribe(logoutBusyToken);
  // Back to 0, so a later call does not unsubscribe twice and a new OnCreate can subscribe again.
  logoutBusyToken = 0;
}

void NewvsUIsGamesSettings::OnEnter() {
  const Prefs& prefs = Prefs::Instance();
  // Only a stored 1 counts as on; any other value shows the close button. Reading at each show
  // picks up values changed while the page was away.
  for (const Switch& entry : Switches) ShowSwitch(entry, prefs.GetIntData(entry.key) == 1);
  NewvsUIsHintsSwitchs::Show(*this);
}

void NewvsUIsGamesSettings::ShowSwitch(const Switch& entry, bool on) {
  W::SetShown((this->*entry.open).Get(), on);
  W::SetShown((this->*entry.close).Get(), !on);
}

void NewvsUIsGamesSettings::SetSwitch(const Switch& entry, bool on) {
  ShowSwitch(entry, on);
  // Stored before the audio is updated, because ApplyPreferences is not handed the new value.
  Prefs::Instance().SaveData(entry.key, on ? 1 : 0);
  if (entry.audible) GameAudio::ApplyPreferences();
}

// The button stays disabled while the logout runs: it ends in a restart or a rebuilt game. Off a device the
// service is idle again at once and the button comes back; so it does when the service turns idle later (a
// sign-out that failed after waiting for its cloud upload).
void NewvsUIsGamesSettings::OnLogout() {
  using Brambly::Sdk::VeltoSdkLogoutService;
  engine::Button* button = logoutBtn.Get();
  if (VeltoSdkLogoutService::IsBusy() || !button) return;
  // Disabled before the request, because the service may already be idle again when RequestLogout
  // returns; disabling it afterwards could leave it greyed with no busy change to come.
  button->SetInteractable(false);
  VeltoSdkLogoutService::RequestLogout();
  if (!VeltoSdkLogoutService::IsBusy()) W::SetInteractable(logoutBtn.Get(), true);
}
