#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Listeners of a control's event. A listener added under a key replaces any listener with that key, so
// binding the same behaviour twice leaves one; others are removed by the token they were given.
template <typename... Args>
class ListenerList {
 public:
  using Listener = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token AddListener(Listener listener) {
    entries.push_back({++last, {}, std::move(listener)});
    return last;
  }
  void AddListener(std::string key, Listener listener) {
    RemoveListener(std::string_view(key));
    entries.push_back({++last, std::move(key), std::move(listener)});
  }
  void RemoveListener(Token token) { Erase([&](const Entry& e) { return e.token == token; }); }
  void RemoveListener(std::string_view key) { Erase([&](const Entry& e) { return !e.key.empty() && e.key == key; }); }
  void RemoveAllListeners() { entries.clear(); }
  bool HasListener(std::string_view key) const {
    for (const auto& e : entries) {
      if (e.key == key) return true;
    }
    return false;
  }
  int ListenerCount() const { return static_cast<int>(entries.size()); }

  // Calls a snapshot of the listeners in the order they were added.
  void Invoke(Args... args) const {
    const auto snapshot = entries;
    for (const auto& e : snapshot) e.listener(args...);
  }

 private:
  struct Entry {
    Token token;
    std::string key;
    Listener listener;
  };
  template <typename P>
  void Erase(P predicate) {
    std::erase_if(entries, predicate);
  }

  std::vector<Entry> entries;
  Token last = 0;
};

using ClickEvent = ListenerList<>;

}  // namespace engine
