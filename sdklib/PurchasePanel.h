#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "sdklib/PurchaseDecider.h"

namespace velto_local {

// The library's built-in payment UI for the window: a small pay / cancel panel per purchase, one at a time in
// request order. Decide may come from any thread; the panel itself lives on the engine's main thread, on the
// persistent object "VeltoSdkPaymentPanel", which polls the requests every frame and answers on the main thread.
class PurchasePanel : public PurchaseDecider {
 public:
  static constexpr const char* ObjectName = "VeltoSdkPaymentPanel";

  // Main thread: builds the (hidden) panel. The panel object removes itself once the decider is gone.
  static std::shared_ptr<PurchasePanel> Create();

  void Decide(const Request& request, Decided decided) override;

  // Requests shared with the panel object.
  struct Queue {
    std::mutex mutex;
    std::deque<std::pair<Request, Decided>> waiting;
    std::optional<std::pair<Request, Decided>> Next();
  };

 private:
  explicit PurchasePanel(std::shared_ptr<Queue> queue) : queue(std::move(queue)) {}

  std::shared_ptr<Queue> queue;
};

}  // namespace velto_local
