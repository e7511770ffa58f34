#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "sdklib/SignInDecider.h"

namespace velto_local {

// The library's built-in account chooser for the window: a small panel titled "Sign in" with one button per
// offered account and "New guest", one request at a time in request order. Closing it (Escape or its close
// button) signs the most recent account in rather than starting a guest, so a stray key never leaves an
// account behind unplayed or creates one nobody asked for. Decide may come from any thread; the panel lives on
// the engine's main thread, on the persistent object "VeltoSdkAccountChooser", which polls the requests every
// frame and answers on the main thread.
class AccountChooser : public SignInDecider {
 public:
  static constexpr const char* ObjectName = "VeltoSdkAccountChooser";

  // Main thread: builds the (hidden) panel. The panel object removes itself once the decider is gone.
  static std::shared_ptr<AccountChooser> Create();

  void Decide(const Request& request, Decided decided) override;
  void Withdraw(std::uint64_t requestId) override;

  // Requests shared with the panel object.
  struct Queue {
    std::mutex mutex;
    std::deque<std::pair<Request, Decided>> waiting;
    std::set<std::uint64_t> withdrawn;  // ids of requests waiting or on show that must not be answered

    // The next request still wanted.
    std::optional<std::pair<Request, Decided>> Next();
    // True (once) when the library withdrew that request.
    bool TakeWithdrawn(std::uint64_t requestId);
  };

 private:
  explicit AccountChooser(std::shared_ptr<Queue> queue) : queue(std::move(queue)) {}

  std::shared_ptr<Queue> queue;
};

}  // namespace velto_local
