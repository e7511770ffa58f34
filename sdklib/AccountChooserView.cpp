/*
 * Draws the sign-in panel and answers one request at a time. Build lays out a hidden card with a
 * fixed set of buttons; Update then polls the shared queue each frame and keeps the request on
 * show in `current`. Button clicks and Escape end in Answer, which frees the panel before running
 * the request's callback, so the following Update can show the next request.
 */
#include "sdklib/AccountChooserView.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PanelWidgets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace velto_local {

namespace {

using engine::GameObject;
using W = engine::PanelWidgets;

constexpr float CardWidth = 900;     // reference pixels
constexpr float TitleBand = 230;     // reference pixels above the first account
constexpr float RowHeight = 150;     // reference pixels per account
constexpr float BottomBand = 220;    // reference pixels holding "New guest"
constexpr float ButtonWidth = 760;   // reference pixels
constexpr float ButtonHeight = 120;  // reference pixels
const engine::Color AccountColor{0.16f, 0.42f, 0.84f, 1};
const engine::Color QuietColor{0.86f, 0.87f, 0.89f, 1};
const engine::Color White{1, 1, 1, 1};

// Two accounts give 230 + 150 * 2 + 220 = 750.
float CardHeight(std::size_t accounts) { return TitleBand + RowHeight * static_cast<float>(accounts) + BottomBand; }

}  // namespace

void AccountChooserView::Build(GameObject& root) {
  GameObject* shade = W::Element("Panel", &root, W::Stretched);
  W::Fill(W::Element("Mask", shade, W::Stretched), W::MaskColor);
  GameObject* box = W::Element("Card", shade, {{0.5f, 0.5f}, {0.5f, 0.5f}, {CardWidth, CardHeight(1)}, {0, 0}});
  W::Fill(box, W::CardColor);
  W::Label(W::Element("Title", box, {{0, 1}, {1, 1}, {-200, 90}, {0, -100}}), "Sign in", 52, W::Ink);
  W::Button("Button_Close", box, {{1, 1}, {1, 1}, {100, 100}, {-70, -70}}, QuietColor, "X", W::Ink, [this] { Close(); });
  static const char* const names[] = {"Button_Account1", "Button_Account2", "Button_Account3", "Button_Account4",
                                      "Button_Account5"};
  // Each offered account needs a button of its own, so raising MaxOffered without adding names
  // stops the build.
  static_assert(std::size(names) == SignInDecider::MaxOffered);
  for (std::size_t i = 0; i < std::size(names); ++i) {
    // Centre of row i, measured down from the card's top edge: -305 for the first row, -455 for
    // the second.
    const float y = -(TitleBand + RowHeight * (static_cast<float>(i) + 0.5f));
    accountButtons.emplace_back(W::Button(names[i], box, {{0.5f, 1}, {0.5f, 1}, {ButtonWidth, ButtonHeight}, {0, y}},
                                          AccountColor, "", White, [this, i] { Pick(i); }));
  }
  W::Button("Button_NewGuest", box, {{0.5f, 0}, {0.5f, 0}, {ButtonWidth, ButtonHeight}, {0, BottomBand / 2}},
            QuietColor, "New guest", W::Ink, [this] { NewGuest(); });
  panel = shade;
  card = box;
  shade->SetActive(false);
  escapeToken = engine::Engine::SdlEvent.Subscribe([this](const SDL_Event& event) {
    // Key repeats are ignored so that holding Escape closes one request and not also the one shown
    // after it.
    if (event.type == SDL_KEYDOWN && !event.key.repeat &&
        (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
      Close();
    }
  });
}

void AccountChooserView::OnDestroy() {
  // The handler captures `this`, so it must not outlive the view; 0 means not subscribed.
  if (escapeToken != 0) engine::Engine::SdlEvent.Unsubscribe(escapeToken);
  escapeToken = 0;
}

void AccountChooserView::Update() {
  const auto requests = queue.lock();
  if (!requests) {
    // The decider went with its SDK instance; a request on show can no longer be answered usefully.
    GameObject::Destroy(&gameObject());
    return;
  }
  // Withdrawal is checked first, so a withdrawn request leaves unanswered and the next can appear
  // in the same frame.
  if (current && requests->TakeWithdrawn(current->first.id)) Hide();
  if (current) return;
  current = requests->Next();
  if (current) Show(current->first);
}

void AccountChooserView::Show(const SignInDecider::Request& request) {
  for (std::size_t i = 0; i < accountButtons.size(); ++i) {
    GameObject* button = accountButtons[i].Get();
    if (!button) continue;
    const bool offered = i < request.accounts.size();
    button->SetActive(offered);
    if (offered) button->Find("Text")->GetComponent<engine::Text>()->SetText(request.accounts[i].label);
  }
  const std::size_t rows = std::min(request.accounts.size(), accountButtons.size());
  // Rows hang from the top and "New guest" from the bottom, so resizing the card closes the gap
  // left by hidden buttons.
  if (card) card->rectTransform()->SetSizeDelta({CardWidth, CardHeight(rows)});
  if (panel) panel->SetActive(true);
}

void AccountChooserView::Hide() {
  current.reset();
  if (panel) panel->SetActive(false);
}

std::vector<SignInDecider::Account> AccountChooserView::Offered() const {
  return current ? current->first.accounts : std::vector<SignInDecider::Account>{};
}

// Returns false with nothing on show, which makes Escape harmless while the panel is hidden.
bool AccountChooserView::Pick(std::size_t index) {
  if (!current || index >= current->first.accounts.size() || index >= accountButtons.size()) return false;
  return Answer(current->first.accounts[index].id);
}

// An empty id stands for a new guest.
bool AccountChooserView::NewGuest() { return current && Answer(std::nullopt); }

bool AccountChooserView::Close() { return Pick(0); }

bool AccountChooserView::Answer(std::optional<std::string> accountId) {
  // The callback is moved out first because Hide resets `current`, which owns it. Callers must
  // have checked that `current` is set.
  const SignInDecider::Decided decided = std::move(current->second);
  Hide();
  if (decided) decided(std::move(accountId));
  return true;
}

}  // namespace velto_local
