#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

// A list of callbacks. Invoke walks a snapshot of the list, so handlers may subscribe and unsubscribe
// (themselves or others) while it runs; changes take effect at the next Invoke. The list is copied on
// write under a small mutex, so any thread may subscribe, unsubscribe or invoke.
template <typename... Args>
class Event {
 public:
  using Token = std::uint64_t;  // 0 is never handed out
  using Handler = std::function<void(Args...)>;

  Token Subscribe(Handler handler) {
    std::lock_guard lock(mutex);
    auto next = std::make_shared<List>(*current);
    const Token token = ++lastToken;
    next->emplace_back(token, std::move(handler));
    current = std::move(next);
    return token;
  }

  void Unsubscribe(Token token) {
    std::lock_guard lock(mutex);
    auto next = std::make_shared<List>();
    for (const auto& entry : *current) {
      if (entry.first != token) next->push_back(entry);
    }
    current = std::move(next);
  }

  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(mutex);
      snapshot = current;
    }
    for (const auto& entry : *snapshot) entry.second(args...);
  }

  void Clear() {
    std::lock_guard lock(mutex);
    current = std::make_shared<List>();
  }

  int Count() const {
    std::lock_guard lock(mutex);
    return static_cast<int>(current->size());
  }

 private:
  using List = std::vector<std::pair<Token, Handler>>;
  mutable std::mutex mutex;
  std::shared_ptr<const List> current = std::make_shared<List>();
  Token lastToken = 0;
};

}  // namespace engine
