#include "TileImages.h"

#include "CellCodes.h"

#include <array>

const char* const kMediaFolder = "medias/cases/";

const std::string& tileFileName(int32_t value) {
    static const std::array<std::string, kCellValueCount> names = {
        "gomme.png",
        "land.png",
        "",
        "stone.png",
        "amoeba.png",
        "mineur.png",
        "stwall01.png",
        "stwall02.png",
        "stwall03.png",
        "stwall04.png",
        "",
        "",
        "",
        "",
        "",
        "",
        "monstre bleu.png",
        "monstre rouge.png",
        "",
        "",
        "indestructible.png",
        "indestructible.png",
        "exit.png",
        "",
        "",
        "diamant bleu.png",
        "diamant vert.png",
        "diamant violet.png",
        "diamant rouge.png",
        "diamant jaune.png",
    };
    return names[value];
}
