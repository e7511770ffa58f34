#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "sdklib/AccountChooser.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace velto_local {

// The chooser object's behaviour: shows the next waiting request, one button per offered account
// ("Button_Account1" is the newest), and hands the player's answer back. Escape closes it.
class AccountChooserView : public engine::Component {
 public:
  explicit AccountChooserView(std::weak_ptr<AccountChooser::Queue> queue) : queue(std::move(queue)) {}

  // Builds the card under `root` (a UI object with a canvas), hidden until a request comes.
  void Build(engine::GameObject& root);

  // The player's answers to the request on show; false when none is shown (or no such account).
  // index 0 is the newest account.
  bool Pick(std::size_t index);
  bool NewGuest();
  bool Close();  // signs the most recent account in
  bool IsShowing() const { return current.has_value(); }
  // The accounts of the request on show, newest first; empty when none is shown.
  std::vector<SignInDecider::Account> Offered() const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Show(const SignInDecider::Request& request);
  void Hide();
  bool Answer(std::optional<std::string> accountId);

  std::weak_ptr<AccountChooser::Queue> queue;
  std::optional<std::pair<SignInDecider::Request, SignInDecider::Decided>> current;
  engine::Handle<engine::GameObject> panel;
  engine::Handle<engine::GameObject> card;
  std::vector<engine::Handle<engine::GameObject>> accountButtons;
  std::uint64_t escapeToken = 0;  // the Escape subscription, 0 when none
};

}  // namespace velto_local
