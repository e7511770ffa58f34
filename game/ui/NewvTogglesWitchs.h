#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
}

// A two-state switch over its two children (off state first, on state second); a click flips it and
// notifies the listeners once with the new state.
class NewvTogglesWitchs : public engine::Component, public engine::IPointerClickHandler {
 public:
  class NewvTogglesWitchsEvent {
   public:
    using Call = std::function<void(bool)>;
    using Token = engine::Event<bool>::Token;
    Token AddListener(Call _call) { return listeners.Subscribe(std::move(_call)); }
    void RemoveListener(Token _call) { listeners.Unsubscribe(_call); }
    void ClearListener() { listeners.Clear(); }
    void HandleAction(bool _state) const { listeners.Invoke(_state); }

   private:
    engine::Event<bool> listeners;
  };

  bool IsOn() const { return isOn; }
  void SetIsOn(bool value);
  void OnPointerClick(engine::PointerEventData& data) override;

  bool isOn = false;
  std::vector<engine::Handle<engine::GameObject>> childs;  // direct children, collected at start
  NewvTogglesWitchsEvent onValueChanged;

 protected:
  void Start() override;

 private:
  void CollectChildren();
  void ShowState();
};
