#pragma once
#include "game/ui/NewParentObject.h"

// Base of plain data records.
class NewBaseParentData : public NewParentObject {
 protected:
  NewBaseParentData() : NewParentObject(NewvObjectsEnums::Data) {}
};
