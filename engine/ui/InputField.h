#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/ClickEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Image;
class Text;

// A one-line text entry. Selecting it (a press on it, or ActivateInputField) activates typing: SDL text
// input goes to it, Backspace deletes the last character, Return/Escape end the editing. The text shows
// in its text component, the placeholder while empty, and a blinking caret after the text while active.
// A text wider than its component's rectangle slides left so that its end, where the caret is, stays in
// view; a RectMask2D on the text's parent clips what slides out (templates give the field a text area).
// The character limit (0: none) counts UTF-16 code units; longer input is cut at a whole character.
class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
 public:
  const std::string& GetText() const { return text; }
  // Sets the text (cut to the limit) and notifies value listeners when it changed.
  void SetText(std::string value);
  int CharacterLimit() const { return characterLimit; }
  void SetCharacterLimit(int limit);
  Text* TextComponent() const { return textComponent.Get(); }
  void SetTextComponent(Text* component) { textComponent = component; }
  Graphic* Placeholder() const { return placeholder.Get(); }
  void SetPlaceholder(Graphic* graphic) { placeholder = graphic; }

  bool IsFocused() const { return focused; }
  void ActivateInputField();
  void DeactivateInputField();
  // Where the caret is drawn, in UTF-16 units from the start (always the end of the text).
  int CaretPosition() const;

  ListenerList<const std::string&>& OnValueChanged() { return onValueChanged; }
  ListenerList<const std::string&>& OnEndEdit() { return onEndEdit; }

  void OnPointerClick(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(std::string_view utf8) override;
  void OnKey(int sdlKeycode) override;

 protected:
  void OnDisable() override;
  void LateUpdate() override;

 private:
  std::string Limited(std::string value) const;
  void ShowText();
  // Slides the text so its end stays inside its rectangle; returns the caret's x in the text's rectangle.
  float ScrollToEnd(Text& label);
  void PlaceCaret();

  std::string text;
  int characterLimit = 0;
  Handle<Text> textComponent;
  Handle<Graphic> placeholder;
  Handle<Image> caret;  // made on first activation, under the text component
  bool focused = false;
  float scroll = 0;       // canvas units the text is slid left of where it was authored (zero or less)
  double caretStart = 0;  // unscaled seconds when the caret last restarted its blink
  ListenerList<const std::string&> onValueChanged;
  ListenerList<const std::string&> onEndEdit;
};

}  // namespace engine
