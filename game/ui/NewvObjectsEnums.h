#pragma once
#include <cstdint>

// Kind of a game object base: data records, controllers of scene objects (and pages), pools.
enum class NewvObjectsEnums : std::int32_t { None = 0, Data = 1, GoCtrl = 2 };
