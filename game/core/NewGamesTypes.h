#pragma once
#include <cstdint>

// Kind of game; the play buttons set Normal. A game that is not Normal ends without the revive offer.
enum class NewGamesTypes : std::int32_t { None = 0, Normal = 1, Challenge = 2 };
