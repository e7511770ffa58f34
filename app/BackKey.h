#pragma once
#include <string>

// Escape (and the back key of a phone keyboard) as the phone's back: it cancels the payment panel, presses the
// close button of the topmost overlay (the same button a player would tap, so the page's own rules apply:
// the gift code page cannot be closed while it waits, the revive offer only declines once its button shows),
// goes back from the settings, goes home from the results, cancels an armed tool (as a tap outside the board
// does) and pauses a game in play. The tutorial overlay, the host's error panel and the new-record pop-up
// ignore it; the level-up and best-number pop-ups, which let taps through, let it through to the page beneath.
// Return (or Enter) on the payment panel pays, as its Pay button does.
class BackKey {
 public:
  // Listens to the engine's key events; call after Engine::Init (Shutdown drops the subscription).
  static void Install();
  // One press of back; what it did, or "" when nothing.
  static std::string Press();
  // The payment panel shows a request: Return is its Pay, not a press of anything beneath.
  static bool TakesReturn();
};
