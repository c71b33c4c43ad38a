// The largest map the editor accepts, shared by the map file reader and the properties dialog.
#pragma once

#include <cstdint>

// Columns and rows a map may have at most: a full grid of this size takes 64 MiB.
constexpr uint16_t kMaxMapSide = 4096;
