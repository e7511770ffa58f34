#include "game/screens/NewvUIsGamesMasks.h"

#include <any>

#include "engine/ui/Button.h"
#include "game/screens/NewvUIsPagesWidgets.h"

using W = NewvUIsPagesWidgets;

NewvUIsGamesMasks::NewvUIsGamesMasks()
    : NewParentUIPage(NewvsUIsPagesTypes::Fixed, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

void NewvUIsGamesMasks::OnCreate() {
  W::Bind(W::FindOptional<engine::Button>(PageTransform(), "Static_Image_Mask"), *this, &NewvUIsGamesMasks::OnCancel);
}

// A copy: the cancel closes this page, and a completed hide clears its data.
void NewvUIsGamesMasks::OnCancel() {
  const auto* cancel = std::any_cast<CancelAction>(&data);
  if (!cancel || !*cancel) return;
  const CancelAction action = *cancel;
  action();
}
