#pragma once

namespace engine {

// Size of a window with a fixed aspect ratio that fits a screen area.
class WindowFit {
 public:
  struct Size {
    int width = 0;   // pixels
    int height = 0;  // pixels
  };
  // The largest size of aspect aspectWidth:aspectHeight within `fraction` of the usable area.
  static Size Fit(int usableWidth, int usableHeight, int aspectWidth, int aspectHeight, double fraction);
};

}  // namespace engine
