#pragma once
#include "game/ui/NewvObjectsEnums.h"

// Common base of the game's records, controllers, pools and pages: it only tells which kind it is.
class NewParentObject {
 public:
  virtual ~NewParentObject() = default;

  NewvObjectsEnums ObjType = NewvObjectsEnums::None;

 protected:
  NewParentObject() = default;
  explicit NewParentObject(NewvObjectsEnums kind) : ObjType(kind) {}
};
