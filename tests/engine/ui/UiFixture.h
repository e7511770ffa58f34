#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine::testing {

// A headless engine with a 650 x 1104 screen and helpers for the smallest UI scenes: an overlay canvas
// scaled against 1300 x 2208 (scale 0.5, so canvas units are half pixels) and coloured images.
class UiFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetHeadlessSize(650, 1104);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    Screen::SetHeadlessSize(Screen::DefaultHeadlessWidth, Screen::DefaultHeadlessHeight);
  }

  static GameObject* MakeCanvas(const std::string& name = "Canvas", bool receiver = true) {
    GameObject* root = RectTransform::CreateObject(name);
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1300, 2208});
    scaler->SetScreenMatchMode(ScreenMatchMode::Expand);
    if (receiver) root->AddComponent<GraphicRaycaster>();
    return root;
  }

  // An image of `size` canvas units centred at `position` (relative to the parent's centre).
  static Image* MakeImage(const std::string& name, GameObject* parent, Vec2 position, Vec2 size,
                          Color color = Color::White()) {
    GameObject* object = RectTransform::CreateObject(name, parent);
    object->rectTransform()->SetSizeDelta(size);
    object->rectTransform()->SetAnchoredPosition(position);
    auto* image = object->AddComponent<Image>();
    image->SetColor(color);
    return image;
  }

  // Canvas units (from the canvas centre) to screen pixels for the fixture's canvas.
  static Vec2 ScreenOf(Vec2 canvasUnits) { return Vec2{325, 552} + canvasUnits * 0.5f; }
};

}  // namespace engine::testing
