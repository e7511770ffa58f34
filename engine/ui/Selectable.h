#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

// Colours multiplied onto the target graphic per state (the default tint transition).
struct ColorBlock {
  Color normal = Color::White();
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color selected{0.96f, 0.96f, 0.96f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the controls: interactable (also through the opacity groups above it), a state among normal,
// highlighted, pressed, selected and disabled, shown as a tint of the target graphic (by default the
// graphic on the same object).
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value);
  // Interactable and not switched off by an opacity group.
  bool IsInteractable() const;
  Graphic* TargetGraphic() const { return targetGraphic.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  const ColorBlock& Colors() const { return colors; }
  void SetColors(const ColorBlock& value);
  State CurrentState() const;
  // Shows the disabled tint while the control still answers presses: for a control whose press can only
  // explain why it has nothing to do now.
  bool LooksDisabled() const { return looksDisabled; }
  void SetLooksDisabled(bool value);
  // Applies the state's tint now (also done every frame).
  void RefreshTint();

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool interactable = true;
  bool looksDisabled = false;
  Handle<Graphic> targetGraphic;
  bool targetChosen = false;  // set explicitly (or from a template), not taken from the object
  ColorBlock colors;
  bool pressed = false;
  bool hovered = false;
  bool selected = false;
};

}  // namespace engine
