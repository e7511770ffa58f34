#include "game/screens/NewvUIsGamesMasks.h"

NewvUIsGamesMasks::NewvUIsGamesMasks()
    : NewParentUIPage(NewvsUIsPagesTypes::Fixed, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}
