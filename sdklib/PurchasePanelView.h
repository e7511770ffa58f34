#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "sdklib/PurchasePanel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace velto_local {

// The panel object's behaviour: shows the next waiting request and hands the player's answer back.
class PurchasePanelView : public engine::Component {
 public:
  explicit PurchasePanelView(std::weak_ptr<PurchasePanel::Queue> queue) : queue(std::move(queue)) {}

  // Builds the card under `root` (a UI object with a canvas), hidden until a request comes.
  void Build(engine::GameObject& root);
  // The player's answer to the request on show; nothing when none is shown.
  void Answer(bool paid);
  bool IsShowing() const { return current.has_value(); }
  // What the card says of a request: the product as the store names it and its price; the id stays in the log.
  static std::string BodyText(const PurchaseDecider::Request& request);
  static constexpr const char* UntitledProduct = "In-app purchase";

 protected:
  void Update() override;

 private:
  void Show(const PurchaseDecider::Request& request);

  std::weak_ptr<PurchasePanel::Queue> queue;
  std::optional<std::pair<PurchaseDecider::Request, PurchaseDecider::Decided>> current;
  engine::Handle<engine::GameObject> card;
  engine::Handle<engine::Text> body;
};

}  // namespace velto_local
