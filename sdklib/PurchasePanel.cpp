#include "engine/ui/RectTransform.h"
#include "sdklib/PurchasePanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/OverlayCanvas.h"
#include "sdklib/PurchasePanelView.h"

namespace velto_local {

namespace {

constexpr int SortingOrder = 32000;  // above every page and the host's error panel

}  // namespace

std::shared_ptr<PurchasePanel> PurchasePanel::Create() {
  auto queue = std::make_shared<Queue>();
  engine::GameObject* root = engine::RectTransform::CreateObject(ObjectName);
  engine::OverlayCanvas::Make(root, SortingOrder);
  root->AddComponent<PurchasePanelView>(queue)->Build(*root);
  return std::shared_ptr<PurchasePanel>(new PurchasePanel(queue));
}

void PurchasePanel::Decide(const Request& request, Decided decided) {
  std::lock_guard lock(queue->mutex);
  queue->waiting.emplace_back(request, std::move(decided));
}

std::optional<std::pair<PurchaseDecider::Request, PurchaseDecider::Decided>> PurchasePanel::Queue::Next() {
  std::lock_guard lock(mutex);
  if (waiting.empty()) return std::nullopt;
  auto next = std::move(waiting.front());
  waiting.pop_front();
  return next;
}

}  // namespace velto_local
