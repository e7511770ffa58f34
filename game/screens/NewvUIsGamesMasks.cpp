/*
 * Shows which tool is armed and runs that tool's cancel action when the mask is pressed. Both the
 * name and the action arrive as an ArmedTool in the page data, which has to be set before the page
 * is entered for the hint to be right.
 */
#include "game/screens/NewvUIsGamesMasks.h"

#include <any>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/NewvUIsPagesWidgets.h"

using W = NewvUIsPagesWidgets;

NewvUIsGamesMasks::NewvUIsGamesMasks()
    : NewParentUIPage(NewvsUIsPagesTypes::Fixed, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

void NewvUIsGamesMasks::OnCreate() {
  W::Bind(W::FindOptional<engine::Button>(PageTransform(), "Static_Image_Mask"), *this, &NewvUIsGamesMasks::OnCancel);
  hintText = W::FindOptional<engine::Text>(PageTransform(), "Static_Image_Mask/Text_Hint");
}

std::string NewvUIsGamesMasks::Hint(const std::string& tool) {
  return "Tap a tile — tap the " + tool + " again to cancel";
}

void NewvUIsGamesMasks::OnEnter() {
  // The pointer form of any_cast gives null for empty data or another type instead of throwing,
  // and the text then stays unchanged.
  const auto* armed = std::any_cast<ArmedTool>(&data);
  if (engine::Text* text = hintText.Get(); text && armed) text->SetText(Hint(armed->name));
}

// A copy: the cancel closes this page, and a completed hide clears its data.
void NewvUIsGamesMasks::OnCancel() {
  const auto* armed = std::any_cast<ArmedTool>(&data);
  if (!armed || !armed->cancel) return;
  const CancelAction action = armed->cancel;
  action();
}
