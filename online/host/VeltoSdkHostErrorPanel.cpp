#include "online/host/VeltoSdkHostErrorPanel.h"

#include <exception>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/OverlayCanvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkTexts.h"

namespace Brambly::Sdk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

engine::Handle<GameObject> instance;
engine::Handle<engine::Text> bodyText;
std::function<void()> onRetry;

const Color Ink{0.12f, 0.12f, 0.12f, 1};

struct Placement {
  Vec2 anchorMin;
  Vec2 anchorMax;
  Vec2 pivot;
  Vec2 sizeDelta;
  Vec2 position;
};

const Placement Stretched{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

GameObject* Element(const char* name, GameObject* parent, const Placement& at) {
  GameObject* object = GameObject::CreateUI(name, parent);
  engine::RectTransform& rect = *object->rectTransform();
  rect.SetAnchors(at.anchorMin, at.anchorMax);
  rect.SetPivot(at.pivot);
  rect.SetSizeDelta(at.sizeDelta);
  rect.SetAnchoredPosition(at.position);
  return object;
}

engine::Image* AddImage(GameObject* object, Color color) {
  auto* image = object->AddComponent<engine::Image>();
  image->SetColor(color);
  image->SetRaycastTarget(true);
  return image;
}

engine::Text* AddText(GameObject* object, std::string text, int size, Color color) {
  auto* label = object->AddComponent<engine::Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetRaycastTarget(false);
  return label;
}

void AddButton(const char* name, GameObject* card, Color color, float x, const char* label,
               std::function<void()> clicked) {
  GameObject* object = Element(name, card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {360, 120}, {x, 70}});
  AddImage(object, color);
  object->AddComponent<engine::Button>()->OnClick().AddListener(std::move(clicked));
  const bool quit = std::string_view(name).find("Quit") != std::string_view::npos;
  AddText(Element("Text", object, Stretched), label, 40, quit ? Ink : Color{1, 1, 1, 1});
}

}  // namespace

void VeltoSdkHostErrorPanel::Build() {
  GameObject* root = GameObject::CreateUI(ObjectName);
  try {
    BuildChildren(root);
  } catch (...) {
    GameObject::DestroyImmediate(root);  // never keep half a panel
    throw;
  }
}

void VeltoSdkHostErrorPanel::BuildChildren(GameObject* root) {
  engine::OverlayCanvas::Make(root, SortingOrder);

  AddImage(Element("Mask", root, Stretched), {0, 0, 0, 0.72f});
  GameObject* card = Element("Card", root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 620}, {0, 0}});
  AddImage(card, {0.98f, 0.99f, 1, 1});
  AddText(Element("Title", card, {{0, 1}, {1, 1}, {0.5f, 1}, {-120, 90}, {0, -70}}), VeltoSdkTexts::ErrorTitle, 52,
          Ink);
  engine::Text* body = AddText(Element("Body", card, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-160, -320}, {0, -60}}), "", 38,
                               {0.27f, 0.28f, 0.27f, 1});
  body->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  body->SetVerticalOverflow(engine::VerticalWrapMode::Truncate);
  AddButton("Button_Retry", card, {0.04f, 0.34f, 0.82f, 1}, -200, VeltoSdkTexts::RetryButton, &Retry);
  AddButton("Button_Quit", card, {0.85f, 0.86f, 0.88f, 1}, 200, VeltoSdkTexts::QuitButton,
            [] { engine::Application::Quit(); });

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
  const std::function<void()> action = onRetry;
  Hide();
  if (action) action();
}

}  // namespace Brambly::Sdk
