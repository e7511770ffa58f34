/*
 * Builds simple panel parts: Element makes and places an object, then Fill or Label gives it an
 * image or a text. Button combines all three and returns the outer object, through which the
 * caller can move or hide the whole button.
 */
#include "engine/ui/PanelWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

GameObject* PanelWidgets::Element(const char* name, GameObject* parent, const Placement& at) {
  GameObject* object = RectTransform::CreateObject(name, parent);
  RectTransform& rect = *object->rectTransform();
  rect.SetAnchors(at.anchorMin, at.anchorMax);
  rect.SetPivot(at.pivot);
  rect.SetSizeDelta(at.sizeDelta);
  rect.SetAnchoredPosition(at.position);
  return object;
}

void PanelWidgets::Fill(GameObject* object, Color color) {
  object->AddComponent<Image>()->SetColor(color);
}

Text* PanelWidgets::Label(GameObject* object, std::string text, int size, Color color) {
  auto* label = object->AddComponent<Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(TextAnchor::MiddleCenter);
  // Lets the pointer reach what lies under the text, such as a button's fill.
  label->SetRaycastTarget(false);
  return label;
}

GameObject* PanelWidgets::Button(const char* name, GameObject* parent, const Placement& at, Color color,
                                 const std::string& text, Color textColor, std::function<void()> clicked,
                                 int textSize) {
  GameObject* object = Element(name, parent, at);
  Fill(object, color);
  // The namespace is needed: inside this class, plain Button names the method.
  object->AddComponent<engine::Button>()->OnClick().AddListener(std::move(clicked));
  // Stretched has full anchors and no size delta, so the label takes the button's size.
  Label(Element("Text", object, Stretched), text, textSize, textColor);
  return object;
}

}  // namespace engine
