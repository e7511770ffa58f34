#pragma once

namespace engine {
class Button;
}

// Buttons that open the statistics and accessibility pages from the pages that lead to them (start, settings);
// a null button (a template without it) binds nothing.
class NewvsUIsPagesLinks {
 public:
  static void BindStatistics(engine::Button* button);
  static void BindAccessibility(engine::Button* button);
};
