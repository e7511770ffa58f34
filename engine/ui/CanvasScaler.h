#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneRevision.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Scale factor of the root canvas on the same object. With the screen size: Expand takes the smaller of
// width and height ratios to the reference (the whole reference area stays visible), Shrink the larger,
// MatchWidthOrHeight blends them logarithmically by `matchWidthOrHeight` (0 width, 1 height).
class CanvasScaler : public Component {
 public:
  ScaleMode UiScaleMode() const { return scaleMode; }
  void SetUiScaleMode(ScaleMode mode) { SceneRevision::Assign(scaleMode, mode); }
  Vec2 ReferenceResolution() const { return referenceResolution; }
  void SetReferenceResolution(Vec2 value);
  ScreenMatchMode GetScreenMatchMode() const { return matchMode; }
  void SetScreenMatchMode(ScreenMatchMode mode) { SceneRevision::Assign(matchMode, mode); }
  float MatchWidthOrHeight() const { return match; }
  void SetMatchWidthOrHeight(float value) { SceneRevision::Assign(match, value); }
  float ConstantScaleFactor() const { return constantScale; }
  void SetConstantScaleFactor(float value) { SceneRevision::Assign(constantScale, value > 0 ? value : 1); }
  float ReferencePixelsPerUnit() const { return referencePixelsPerUnit; }
  void SetReferencePixelsPerUnit(float value) {
    SceneRevision::Assign(referencePixelsPerUnit, value > 0 ? value : 100);
  }

  // Canvas units to pixels for a screen of this size.
  float ComputeScaleFactor(Vec2 screen) const;

 private:
  ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
  Vec2 referenceResolution{800, 600};  // pixels
  ScreenMatchMode matchMode = ScreenMatchMode::MatchWidthOrHeight;
  float match = 0;
  float constantScale = 1;
  float referencePixelsPerUnit = 100;
};

}  // namespace engine
