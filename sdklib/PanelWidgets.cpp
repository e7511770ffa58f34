#include "sdklib/PanelWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace velto_local {

using engine::GameObject;

GameObject* PanelWidgets::Element(const char* name, GameObject* parent, const Placement& at) {
  GameObject* object = GameObject::CreateUI(name, parent);
  engine::RectTransform& rect = *object->rectTransform();
  rect.SetAnchors(at.anchorMin, at.anchorMax);
  rect.SetSizeDelta(at.sizeDelta);
  rect.SetAnchoredPosition(at.position);
  return object;
}

void PanelWidgets::Fill(GameObject* object, engine::Color color) {
  object->AddComponent<engine::Image>()->SetColor(color);
}

engine::Text* PanelWidgets::Label(GameObject* object, std::string text, int size, engine::Color color) {
  auto* label = object->AddComponent<engine::Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetRaycastTarget(false);
  return label;
}

GameObject* PanelWidgets::Button(const char* name, GameObject* parent, const Placement& at, engine::Color color,
                                 const std::string& text, engine::Color textColor, std::function<void()> clicked) {
  GameObject* object = Element(name, parent, at);
  Fill(object, color);
  object->AddComponent<engine::Button>()->OnClick().AddListener(std::move(clicked));
  Label(Element("Text", object, Stretched), text, 44, textColor);
  return object;
}

}  // namespace velto_local
