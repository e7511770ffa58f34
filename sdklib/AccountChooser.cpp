/*
 * Hands sign-in requests from any thread to the on-screen panel through one mutex-guarded queue.
 * Decide and Withdraw only record the call; the view later pulls requests with Next and checks
 * TakeWithdrawn for the one on show.
 */
#include "engine/ui/RectTransform.h"
#include "sdklib/AccountChooser.h"

#include "engine/core/GameObject.h"
#include "engine/ui/OverlayCanvas.h"
#include "sdklib/AccountChooserView.h"

namespace velto_local {

namespace {

constexpr int SortingOrder = 32010;  // above every page and the host's error panel

}  // namespace

std::shared_ptr<AccountChooser> AccountChooser::Create() {
  auto queue = std::make_shared<Queue>();
  engine::GameObject* root = engine::RectTransform::CreateObject(ObjectName);
  engine::OverlayCanvas::Make(root, SortingOrder);
  root->AddComponent<AccountChooserView>(queue)->Build(*root);
  // The chooser keeps the owning reference to the queue, so its end is what tells the view to go.
  return std::shared_ptr<AccountChooser>(new AccountChooser(queue));
}

void AccountChooser::Decide(const Request& request, Decided decided) {
  std::lock_guard lock(queue->mutex);
  queue->waiting.emplace_back(request, std::move(decided));
}

void AccountChooser::Withdraw(std::uint64_t requestId) {
  std::lock_guard lock(queue->mutex);
  queue->withdrawn.insert(requestId);
}

std::optional<std::pair<SignInDecider::Request, SignInDecider::Decided>> AccountChooser::Queue::Next() {
  std::lock_guard lock(mutex);
  while (!waiting.empty()) {
    auto next = std::move(waiting.front());
    waiting.pop_front();
    // Erasing both tests and uses up the withdrawal: with 7 withdrawn, erase returns 1, 7 is
    // dropped and the loop goes on.
    if (withdrawn.erase(next.first.id) == 0) return next;
  }
  return std::nullopt;
}

bool AccountChooser::Queue::TakeWithdrawn(std::uint64_t requestId) {
  std::lock_guard lock(mutex);
  return withdrawn.erase(requestId) > 0;
}

}  // namespace velto_local
