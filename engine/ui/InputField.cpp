/*
 * Edits a single line of text at its end and keeps the label, placeholder and caret in step with
 * it. Typed text and Backspace both go through SetText, which applies the limit, updates the label
 * and then tells the listeners. Activation and deactivation are guarded by the focused flag, since
 * selection, clicks, keys and disabling can all lead to them. LateUpdate places the caret again
 * each frame while the field is focused.
 */
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr double BlinkPeriod = 1.06;  // seconds of unscaled time, half of it visible
constexpr float CaretWidth = 3;       // canvas units

// Drops the last UTF-8 character.
void PopCharacter(std::string& s) {
  while (!s.empty()) {
    const auto byte = static_cast<unsigned char>(s.back());
    s.pop_back();
    // Continuation bytes have the form 10xxxxxx, so the loop removes them until it has also
    // removed the lead byte: a two-byte character goes in two passes.
    if ((byte & 0xC0) != 0x80) break;
  }
}

void SetTextInput(bool on) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace

std::string InputField::Limited(std::string value) const {
  if (characterLimit <= 0) return value;
  return std::string(TextLayout::Utf16Prefix(value, characterLimit));
}

void InputField::SetText(std::string value) {
  value = Limited(std::move(value));
  // Unchanged text still refreshes the label but notifies no one, which also ends the recursion
  // when a listener sets the same text again.
  if (value == text) {
    ShowText();
    return;
  }
  text = std::move(value);
  ShowText();
  onValueChanged.Invoke(text);
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit = std::max(limit, 0);
  // Applies the new limit to the present text, and listeners hear of it only if something was cut.
  SetText(text);
}

int InputField::CaretPosition() const { return TextLayout::Utf16Length(text); }

void InputField::ShowText() {
  if (Text* label = textComponent.Get()) {
    label->SetText(text);
    ScrollToEnd(*label);
  }
  if (Graphic* hint = placeholder.Get()) hint->gameObject().SetActive(text.empty());
  // Restarts the blink so that the caret is visible right after an edit.
  caretStart = Time::UnscaledTime();
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || !IsActiveAndEnabled()) return;
  if (EventSystem::CurrentSelectedGameObject() != &gameObject()) EventSystem::SetSelectedGameObject(&gameObject());
  // Selecting the object may run OnSelect, which calls this method again; the flag is then already
  // set and the activation is not repeated.
  if (focused) return;
  focused = true;
  caretStart = Time::UnscaledTime();
  SetTextInput(true);
  PlaceCaret();
}

void InputField::DeactivateInputField() {
  if (!focused) return;
  // Cleared before the listeners run, so a nested call returns at once and the end of editing is
  // reported once.
  focused = false;
  SetTextInput(false);
  if (Image* c = caret.Get()) c->gameObject().SetActive(false);
  onEndEdit.Invoke(text);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused || !IsInteractable()) return;
  SetText(text + std::string(utf8));
}

void InputField::OnKey(int sdlKeycode) {
  if (!focused || !IsInteractable()) return;
  if (sdlKeycode == SDLK_BACKSPACE) {
    std::string shorter = text;
    PopCharacter(shorter);
    SetText(std::move(shorter));
  } else if (sdlKeycode == SDLK_RETURN || sdlKeycode == SDLK_KP_ENTER || sdlKeycode == SDLK_ESCAPE) {
    // Escape keeps the typed text just as Return does.
    DeactivateInputField();
  }
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

float InputField::ScrollToEnd(Text& label) {
  RectTransform* rect = label.rectTransform();
  if (!rect) return 0;
  const float width = rect->GetRect().width;
  const float line = label.PreferredWidth();
  // Relies on the alignments being numbered in rows of three: left, centre, right.
  const int column = static_cast<int>(label.Alignment()) % 3;
  const float lineStart = column == 0 ? 0 : column == 1 ? (width - line) / 2 : width - line;
  const float caretX = lineStart + line;
  // In a width of 200, a left-aligned line of 250 gives -53, while a line of 100 gives 0 and stays
  // put.
  const float wanted = std::min(0.0f, width - CaretWidth - caretX);
  if (wanted != scroll) {
    Vec2 position = rect->AnchoredPosition();
    // Moves by the difference only, which preserves the authored offset.
    position.x += wanted - scroll;
    rect->SetAnchoredPosition(position);
    scroll = wanted;
  }
  return caretX;
}

void InputField::PlaceCaret() {
  Text* label = textComponent.Get();
  if (!label || !label->rectTransform()) return;
  Image* image = caret.Get();
  if (!image) {
    GameObject* object = RectTransform::CreateObject("Caret", &label->gameObject());
    image = object->AddComponent<Image>();
    // Keeps the caret from taking pointer rays meant for the field.
    image->SetRaycastTarget(false);
    caret = image;
  }
  RectTransform* rect = image->rectTransform();
  const float x = ScrollToEnd(*label);
  // Anchored to the label's left edge, from which ScrollToEnd measures x; as a child of the label,
  // the caret slides with it.
  rect->SetAnchors({0, 0.5f}, {0, 0.5f});
  rect->SetPivot({0, 0.5f});
  rect->SetSizeDelta({CaretWidth, label->LineHeight()});
  rect->SetAnchoredPosition({x, 0});
  image->SetColor(label->GetColor());
  // At 1.2 seconds the remainder is 0.14, below 0.53, so the caret shows.
  const bool visible = std::fmod(Time::UnscaledTime() - caretStart, BlinkPeriod) < BlinkPeriod / 2;
  image->gameObject().SetActive(visible);
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  if (focused) {
    PlaceCaret();
  } else if (Text* label = textComponent.Get()) {
    ScrollToEnd(*label);  // the rectangle may have changed with the screen
  }
}

}  // namespace engine
