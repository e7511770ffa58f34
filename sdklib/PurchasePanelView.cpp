#include "sdklib/PurchasePanelView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/PanelWidgets.h"
#include "engine/ui/Text.h"

namespace velto_local {

namespace {

using engine::GameObject;
using W = engine::PanelWidgets;

void AddButton(const char* name, GameObject* card, engine::Color color, float x, const char* text,
               engine::Color textColor, std::function<void()> clicked) {
  W::Button(name, card, {{0.5f, 0}, {0.5f, 0}, {340, 120}, {x, 110}}, color, text, textColor, std::move(clicked));
}

}  // namespace

void PurchasePanelView::Build(GameObject& root) {
  GameObject* panel = W::Element("Panel", &root, W::Stretched);
  W::Fill(W::Element("Mask", panel, W::Stretched), W::MaskColor);
  GameObject* box = W::Element("Card", panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {900, 560}, {0, 0}});
  W::Fill(box, W::CardColor);
  W::Label(W::Element("Title", box, {{0, 1}, {1, 1}, {-80, 90}, {0, -80}}), "Confirm purchase", 52, W::Ink);
  body = W::Label(W::Element("Body", box, {{0, 0}, {1, 1}, {-120, -300}, {0, 20}}), "", 40, {0.3f, 0.3f, 0.3f, 1});
  AddButton("Button_Pay", box, {0.1f, 0.6f, 0.3f, 1}, -190, "Pay", {1, 1, 1, 1}, [this] { Answer(true); });
  AddButton("Button_Cancel", box, {0.86f, 0.87f, 0.89f, 1}, 190, "Cancel", W::Ink, [this] { Answer(false); });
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

std::string PurchasePanelView::BodyText(const PurchaseDecider::Request& request) {
  const std::string name = request.title.empty() ? UntitledProduct : request.title;
  return request.priceText.empty() ? name : name + "\n" + request.priceText;
}

void PurchasePanelView::Show(const PurchaseDecider::Request& request) {
  if (body) body->SetText(BodyText(request));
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
