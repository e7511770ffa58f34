#pragma once
#include "game/core/NewParentObject.h"

// Base of plain data records.
class NewBaseParentData : public NewParentObject {
 protected:
  NewBaseParentData() : NewParentObject(NewvObjectsEnums::Data) {}
};
