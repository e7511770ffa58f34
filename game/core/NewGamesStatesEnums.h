#pragma once
#include <cstdint>

// States of the game. Pause is never registered: pausing a game is a page, not a state.
enum class NewGamesStatesEnums : std::int32_t { None = 0, Start = 1, Run = 2, Over = 3, Pause = 4 };
