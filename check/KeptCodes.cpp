/*
 * Records each unknown code as the load tells it, then drops the gateway's once the map is read.
 */
#include "KeptCodes.h"

#include <algorithm>

void KeptCodesObserver::unknownCode(const CellReading& cell) {
    unknownCells.push_back(
        {uint16_t(cell.column), uint16_t(cell.row), codes_.keyOf(cell.code, cell.length)});
}

void KeptCodesObserver::mapRead(const Map& map) {
    if (!map.gatewayInside())
        return;
    const auto gateway =
        std::find_if(unknownCells.begin(), unknownCells.end(), [&](const UnknownCell& cell) {
            return cell.column == map.gatewayX && cell.row == map.gatewayY;
        });
    // erase keeps the order of the rest, which CellKeys needs: it only walks forward.
    if (gateway != unknownCells.end())
        unknownCells.erase(gateway);
}
