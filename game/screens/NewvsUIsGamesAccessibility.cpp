/*
 * Lets the player switch color aid and reduced motion and step through the speeds. The page keeps
 * no copy of these choices: a tap writes to NewvAccessibilitysPrefs, and ShowChoices then reads
 * all three back, so the buttons show what the preferences hold. OnEnter does the same read, which
 * picks up changes made while the page was closed.
 */
#include "game/screens/NewvsUIsGamesAccessibility.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/screens/NewvsUIsPagesLinks.h"
#include "game/core/NewvAccessibilitysPrefs.h"
#include "game/ui/NewvsUIsManagers.h"

using W = NewvUIsPagesWidgets;
using Self = NewvsUIsGamesAccessibility;
using Choices = NewvAccessibilitysPrefs;

NewvsUIsGamesAccessibility::NewvsUIsGamesAccessibility()
    : NewParentUIPage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::HideOther, NewvsUIsPagesColliders::None) {}

void NewvsUIsGamesAccessibility::OnCreate() {
  engine::Transform* root = PageTransform();
  colorAidOpen = W::FindOptional<engine::Button>(root, "Button_ColorAidOpen");
  colorAidClose = W::FindOptional<engine::Button>(root, "Button_ColorAidClose");
  reducedMotionOpen = W::FindOptional<engine::Button>(root, "Button_ReducedMotionOpen");
  reducedMotionClose = W::FindOptional<engine::Button>(root, "Button_ReducedMotionClose");
  speedBtn = W::FindOptional<engine::Button>(root, "Button_Speed");
  speedText = W::FindOptional<engine::Text>(root, "Button_Speed/Text_Speed");
  W::Bind(W::FindOptional<engine::Button>(root, "BG/Button_Black"), [] { NewvsUIsManagers::Instance().ClosePage(); });
  // The "Open" button is the one visible while a choice is on, so tapping it turns the choice off;
  // the "Close" button does the reverse. Passing true here would make the tap change nothing.
  W::Bind(colorAidOpen.Get(), *this, [](Self& page) { page.SetColorAid(false); });
  W::Bind(colorAidClose.Get(), *this, [](Self& page) { page.SetColorAid(true); });
  W::Bind(reducedMotionOpen.Get(), *this, [](Self& page) { page.SetReducedMotion(false); });
  W::Bind(reducedMotionClose.Get(), *this, [](Self& page) { page.SetReducedMotion(true); });
  W::Bind(speedBtn.Get(), *this, &Self::NextSpeed);
  NewvsUIsPagesLinks::BindStatistics(W::FindOptional<engine::Button>(root, "Button_Statistics"));
}

void NewvsUIsGamesAccessibility::OnEnter() { ShowChoices(); }

void NewvsUIsGamesAccessibility::ShowChoices() {
  const bool aid = Choices::ColorAid();
  const bool reduced = Choices::ReducedMotion();
  // The two buttons of a pair get opposite conditions, so one of them is always there to tap.
  W::SetShown(colorAidOpen.Get(), aid);
  W::SetShown(colorAidClose.Get(), !aid);
  W::SetShown(reducedMotionOpen.Get(), reduced);
  W::SetShown(reducedMotionClose.Get(), !reduced);
  if (engine::Text* text = speedText.Get()) text->SetText(SpeedText(Choices::SpeedPercent()));
}

void NewvsUIsGamesAccessibility::SetColorAid(bool on) {
  Choices::SetColorAid(on);
  ShowChoices();
}

void NewvsUIsGamesAccessibility::SetReducedMotion(bool on) {
  Choices::SetReducedMotion(on);
  ShowChoices();
}

void NewvsUIsGamesAccessibility::NextSpeed() {
  // The preferences decide which speed follows the current one; the page only hands over the
  // present percentage and stores the answer.
  Choices::SetSpeedPercent(Choices::NextSpeedPercent(Choices::SpeedPercent()));
  ShowChoices();
}

std::string NewvsUIsGamesAccessibility::SpeedText(int percent) {
  const std::string whole = std::to_string(percent / 100);
  // Integer division keeps one decimal and drops the rest: 150 gives 1.5, 125 gives 1.2, and 200
  // has no tenths, so it shows as a plain 2.
  const int tenths = percent % 100 / 10;
  return (tenths ? whole + "." + std::to_string(tenths) : whole) + "\u00d7";
}
