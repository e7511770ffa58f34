/*
 * Restores the shared player values to an empty Values{} and compares them with it.
 */
#include "game/core/NewGamesDatas.h"

// Assigned in place, so the header's references stay bound.
void NewGamesDatas::Reset() { values = Values{}; }

bool NewGamesDatas::AtStartValues() { return values == Values{}; }
