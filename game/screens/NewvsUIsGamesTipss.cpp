/*
 * Turns the page data into one message each time the pop-up is entered, and closes the pop-up when
 * its image is tapped.
 */
#include "game/screens/NewvsUIsGamesTipss.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/ui/NewvsUIsManagers.h"

using W = NewvUIsPagesWidgets;

NewvsUIsGamesTipss::NewvsUIsGamesTipss()
    : NewParentUIPage(NewvsUIsPagesTypes::PopUp, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

void NewvsUIsGamesTipss::OnCreate() {
  engine::Transform* root = PageTransform();
  tipsText = W::FindOptional<engine::Text>(root, "Text/Text_Tips");
  // Hands over this very page, so the request names which page to close.
  W::Bind(W::FindOptional<engine::Button>(root, "Static_Image"), *this,
          [](NewvsUIsGamesTipss& page) { NewvsUIsManagers::Instance().ClosePage(&page); });
}

void NewvsUIsGamesTipss::OnEnter() {
  if (engine::Text* text = tipsText.Get()) text->SetText(DataText(data));
}

// any_cast matches the exact stored type, so each form of string needs its own test. A string
// literal arrives as const char*, while a long matches none of them and gives "".
std::string NewvsUIsGamesTipss::DataText(const std::any& value) {
  if (const auto* text = std::any_cast<std::string>(&value)) return *text;
  if (const auto* text = std::any_cast<const char*>(&value)) return *text ? *text : "";
  if (const auto* text = std::any_cast<std::string_view>(&value)) return std::string(*text);
  if (const auto* number = std::any_cast<int>(&value)) return std::to_string(*number);
  return "";
}
