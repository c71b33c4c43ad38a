// The map that tests and benchmarks draw, save and load: every tile kind (and the empty cell)
// in turn, so that each image and each code appears.
#pragma once

#include "CellCodes.h"
#include "Map.h"

inline Map mixedMap(uint16_t width, uint16_t height) {
    static const int32_t kinds[] = {
        kEmptyCell,
        kDirtCell,
        kStoneCell,
        kAmoebaCell,
        kAvatarCell,
        kFirstStoneWallCell,
        kSecondStoneWallCell,
        kThirdStoneWallCell,
        kLastStoneWallCell,
        kBlueMonsterCell,
        kRedMonsterCell,
        kFirstIndestructibleWallCell,
        kSecondIndestructibleWallCell,
        kExitCell,
        kBlueDiamondCell,
        kGreenDiamondCell,
        kVioletDiamondCell,
        kRedDiamondCell,
        kYellowDiamondCell,
    };
    constexpr int kKinds = sizeof kinds / sizeof kinds[0];
    Map map;
    map.name = "Banc d'essai";
    map.resize(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            map.cells[x][y] = kinds[(x * 5 + y * 3) % kKinds];
    map.diamondGoal = 50;
    return map;
}
