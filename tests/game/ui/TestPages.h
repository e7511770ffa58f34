/*
 * Concrete pages for exercising the page framework: ProbePage turns the framework's hooks into
 * counter increments, and the classes below it fix a type, a mode and a template path, so a test
 * picks a combination by naming a class. The counters are public and start at zero, and nothing
 * here sets them back, so they add up over the life of one page object.
 */
#pragma once
#include <string>
#include <utility>

#include "game/ui/NewParentUIPage.h"

// Page classes over the small test templates; each counts the hooks the framework calls.
class ProbePage : public NewParentUIPage {
 public:
  // The parameter hides the member of the same name, so the move takes from the argument. The base
  // part is built before the member is filled, so the path can be read through TemplatePathName
  // once construction is done.
  ProbePage(NewvsUIsPagesTypes type, NewvsUIsPagesModes mode, std::string path)
      : NewParentUIPage(type, mode, NewvsUIsPagesColliders::None), path(std::move(path)) {}
  std::string TemplatePathName() override { return path; }
  // None of these overrides call the base version; a count proves that the hook was reached and
  // nothing more.
  void OnCreate() override { ++created; }
  void Refresh() override { ++refreshed; }
  void OnEnter() override { ++entered; }
  void OnTick() override { ++ticks; }
  void OnRelease() override { ++released; }

  std::string path;
  int created = 0;
  int refreshed = 0;
  int entered = 0;
  int ticks = 0;
  int released = 0;
};

class ScreenA : public ProbePage {
 public:
  ScreenA() : ProbePage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::HideOther, "Prefabs/UI/TestScreenA") {}
};
class ScreenB : public ProbePage {
 public:
  // Type and mode match ScreenA, but this path is all lower case, unlike the others here. Keep the
  // spelling: it makes loading depend on how the case of a path is treated.
  ScreenB() : ProbePage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::HideOther, "prefabs/ui/testscreenb") {}
};
class PlainPage : public ProbePage {
 public:
  PlainPage() : ProbePage(NewvsUIsPagesTypes::Fixed, NewvsUIsPagesModes::DoNothing, "Prefabs/UI/TestPlain") {}
};
class OverlayPage : public ProbePage {
 public:
  OverlayPage() : ProbePage(NewvsUIsPagesTypes::PopUp, NewvsUIsPagesModes::NeedBack, "Prefabs/UI/TestOverlay") {}
};
class ChildAnimatedPage : public ProbePage {
 public:
  ChildAnimatedPage()
      : ProbePage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::NeedBack, "Prefabs/UI/TestChildAnimated") {}
};
class MissingPage : public ProbePage {
 public:
  MissingPage() : ProbePage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::HideOther, "Prefabs/UI/NoSuchPage") {}
};
class BackdropPage : public ProbePage {
 public:
  BackdropPage() : ProbePage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::HideOther, "Prefabs/UI/TestBackdrop") {}
};

// Pop-ups that take turns, and an overlay that holds them, all over the overlay template.
class TurnPopUpA : public ProbePage {
 public:
  // Identical to TurnPopUpB except for being a distinct class, which gives a test two separate
  // pages that both take turns.
  TurnPopUpA() : ProbePage(NewvsUIsPagesTypes::PopUp, NewvsUIsPagesModes::NeedBack, "Prefabs/UI/TestOverlay") {}
  bool TakesTurns() const override { return true; }
};
class TurnPopUpB : public ProbePage {
 public:
  TurnPopUpB() : ProbePage(NewvsUIsPagesTypes::PopUp, NewvsUIsPagesModes::NeedBack, "Prefabs/UI/TestOverlay") {}
  bool TakesTurns() const override { return true; }
};
class HolderPage : public ProbePage {
 public:
  // The type is Normal although the template is the pop-ups' one; what sets this page apart is the
  // HoldsPopUps override.
  HolderPage() : ProbePage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::NeedBack, "Prefabs/UI/TestOverlay") {}
  bool HoldsPopUps() const override { return true; }
};
