/*
 * Builds a modal error panel from code on demand, then keeps reusing it. Show creates the
 * hierarchy when the stored handle is empty, swaps in the message and retry action, and brings the
 * panel forward. The file-level handles and onRetry are the state these static methods share, and
 * Retry closes the panel before running the stored action.
 */
#include "engine/ui/RectTransform.h"
#include "online/host/VeltoSdkHostErrorPanel.h"

#include <exception>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/OverlayCanvas.h"
#include "engine/ui/PanelWidgets.h"
#include "engine/ui/Text.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkTexts.h"

namespace Brambly::Sdk {

namespace {

using engine::Color;
using engine::GameObject;

engine::Handle<GameObject> instance;
engine::Handle<engine::Text> bodyText;
std::function<void()> onRetry;

using W = engine::PanelWidgets;

void AddButton(const char* name, GameObject* card, Color color, float x, const char* label,
               std::function<void()> clicked) {
  // The object name picks the label colour: "Button_Quit" contains "Quit" and gets W::Ink,
  // "Button_Retry" gets white. Renaming a button can therefore change its look.
  const bool quit = std::string_view(name).find("Quit") != std::string_view::npos;
  W::Button(name, card, {{0.5f, 0}, {0.5f, 0}, {360, 120}, {x, 70}, {0.5f, 0}}, color, label,
            quit ? W::Ink : Color{1, 1, 1, 1}, std::move(clicked), 40);
}

}  // namespace

void VeltoSdkHostErrorPanel::Build() {
  GameObject* root = engine::RectTransform::CreateObject(ObjectName);
  try {
    BuildChildren(root);
  } catch (...) {
    GameObject::DestroyImmediate(root);  // never keep half a panel
    throw;
  }
}

void VeltoSdkHostErrorPanel::BuildChildren(GameObject* root) {
  engine::OverlayCanvas::Make(root, SortingOrder);

  W::Fill(W::Element("Mask", root, W::Stretched), {0, 0, 0, 0.72f});
  GameObject* card = W::Element("Card", root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 620}, {0, 0}});
  W::Fill(card, {0.98f, 0.99f, 1, 1});
  W::Label(W::Element("Title", card, {{0, 1}, {1, 1}, {-120, 90}, {0, -70}, {0.5f, 1}}), VeltoSdkTexts::ErrorTitle,
           52, W::Ink);
  engine::Text* body = W::Label(W::Element("Body", card, {{0, 0}, {1, 1}, {-160, -320}, {0, -60}}), "", 38,
                                {0.27f, 0.28f, 0.27f, 1});
  body->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  body->SetVerticalOverflow(engine::VerticalWrapMode::Truncate);
  // Offsets of -200 and 200 with a width of 360 leave a gap of 40 between the buttons.
  AddButton("Button_Retry", card, {0.04f, 0.34f, 0.82f, 1}, -200, VeltoSdkTexts::RetryButton, &Retry);
  AddButton("Button_Quit", card, {0.85f, 0.86f, 0.88f, 1}, 200, VeltoSdkTexts::QuitButton,
            [] { engine::Application::Quit(); });

  // Set last, so a build that throws leaves no handle to the destroyed root and the next Show
  // builds again.
  instance = engine::Handle<GameObject>(root);
  bodyText = engine::Handle<engine::Text>(body);
}

void VeltoSdkHostErrorPanel::Show(const std::string& message, std::function<void()> retryAction) {
  if (!instance) {
    try {
      Build();
    } catch (const std::exception& error) {
      VeltoSdkLog::Error(std::string("host error panel could not be built: ") + error.what());
      return;
    }
  }
  bodyText->SetText(message);
  onRetry = std::move(retryAction);
  instance->SetActive(true);
  instance->SetAsLastSibling();
}

void VeltoSdkHostErrorPanel::Hide() {
  if (instance) instance->SetActive(false);
}

bool VeltoSdkHostErrorPanel::IsVisible() { return instance && instance->ActiveSelf(); }

void VeltoSdkHostErrorPanel::Retry() {
  // Copied because the action may call Show, which replaces onRetry while the action is still
  // running. Hiding comes first so that a panel shown again by the action stays visible.
  const std::function<void()> action = onRetry;
  Hide();
  if (action) action();
}

}  // namespace Brambly::Sdk
