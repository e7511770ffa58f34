#pragma once
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace Brambly::Sdk {

// The full-screen blocking panel shown when online services cannot start, with Retry and Quit. Built in code
// on a persistent overlay canvas above everything (sorting order 32000), so it works before any game screen
// exists. Created on the first Show and then only shown and hidden; if the engine drops it (a shutdown), the
// next Show builds it again. Main thread only.
class VeltoSdkHostErrorPanel {
 public:
  static constexpr const char* ObjectName = "VeltoSdkHostErrorPanel";
  static constexpr int SortingOrder = 32000;

  // Replaces the message and the retry action, then shows the panel in front of its siblings.
  static void Show(const std::string& message, std::function<void()> retryAction);
  static void Hide();
  static bool IsVisible();

 private:
  static void Build();
  static void BuildChildren(engine::GameObject* root);
  static void Retry();
};

}  // namespace Brambly::Sdk
