#include "sdklib/PurchasePanelView.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace velto_local {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color Ink{0.12f, 0.12f, 0.12f, 1};

struct Placement {
  Vec2 anchorMin;
  Vec2 anchorMax;
  Vec2 sizeDelta;
  Vec2 position;
};

GameObject* Element(const char* name, GameObject* parent, const Placement& at) {
  GameObject* object = GameObject::CreateUI(name, parent);
  engine::RectTransform& rect = *object->rectTransform();
  rect.SetAnchors(at.anchorMin, at.anchorMax);
  rect.SetSizeDelta(at.sizeDelta);
  rect.SetAnchoredPosition(at.position);
  return object;
}

void Fill(GameObject* object, Color color) { object->AddComponent<engine::Image>()->SetColor(color); }

engine::Text* Label(GameObject* object, std::string text, int size, Color color) {
  auto* label = object->AddComponent<engine::Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetRaycastTarget(false);
  return label;
}

void AddButton(const char* name, GameObject* card, Color color, float x, const char* text, Color textColor,
               std::function<void()> clicked) {
  GameObject* object = Element(name, card, {{0.5f, 0}, {0.5f, 0}, {340, 120}, {x, 110}});
  Fill(object, color);
  object->AddComponent<engine::Button>()->OnClick().AddListener(std::move(clicked));
  Label(Element("Text", object, {{0, 0}, {1, 1}, {0, 0}, {0, 0}}), text, 44, textColor);
}

}  // namespace

void PurchasePanelView::Build(GameObject& root) {
  GameObject* panel = Element("Panel", &root, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
  Fill(Element("Mask", panel, {{0, 0}, {1, 1}, {0, 0}, {0, 0}}), {0, 0, 0, 0.6f});
  GameObject* box = Element("Card", panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {900, 560}, {0, 0}});
  Fill(box, {0.97f, 0.98f, 1, 1});
  Label(Element("Title", box, {{0, 1}, {1, 1}, {-80, 90}, {0, -80}}), "Confirm purchase", 52, Ink);
  body = Label(Element("Body", box, {{0, 0}, {1, 1}, {-120, -300}, {0, 20}}), "", 40, {0.3f, 0.3f, 0.3f, 1});
  AddButton("Button_Pay", box, {0.1f, 0.6f, 0.3f, 1}, -190, "Pay", {1, 1, 1, 1}, [this] { Answer(true); });
  AddButton("Button_Cancel", box, {0.86f, 0.87f, 0.89f, 1}, 190, "Cancel", Ink, [this] { Answer(false); });
  card = panel;
  panel->SetActive(false);
}

void PurchasePanelView::Update() {
  const auto requests = queue.lock();
  if (!requests) {
    // The decider went with its SDK instance; a request on show can no longer be answered usefully.
    GameObject::Destroy(&gameObject());
    return;
  }
  if (current) return;
  current = requests->Next();
  if (current) Show(current->first);
}

void PurchasePanelView::Show(const PurchaseDecider::Request& request) {
  if (body) body->SetText(request.productId + (request.priceText.empty() ? "" : "\n" + request.priceText));
  if (card) card->SetActive(true);
}

void PurchasePanelView::Answer(bool paid) {
  if (!current) return;
  const PurchaseDecider::Decided decided = std::move(current->second);
  current.reset();
  if (card) card->SetActive(false);
  if (decided) decided(paid);
}

}  // namespace velto_local
