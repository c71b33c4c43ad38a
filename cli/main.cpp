// vortanel-map: the level files in a build pipeline. Checks map files and draws them, with
// the editor's own reader and renderer and without a window.
#include "CheckCommand.h"
#include "RenderCommand.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char kHelp[] =
    "Usage : vortanel-map check FICHIER...\n"
    "        vortanel-map render FICHIER IMAGE.png [--cell N] [--images DOSSIER]\n"
    "\n"
    "Vérifie et dessine les cartes de l'éditeur Vortanel.\n"
    "\n"
    "  check    lit chaque carte comme l'éditeur et écrit une ligne par constat,\n"
    "           « fichier:rangée:colonne: message » pour une case, « fichier: message »\n"
    "           sinon, puis les remarques sur le niveau (« fichier: remarque: ... »).\n"
    "           Statut 0 : tout est propre ; 1 : des constats ; 2 : une carte illisible.\n"
    "  render   dessine toute la carte, cadre compris, comme l'éditeur, en PNG.\n"
    "           --cell N      côté d'une case en pixels, de 1 à 48 (48 par défaut)\n"
    "           --images DOSSIER\n"
    "                         dossier des images des cases (par défaut celui installé\n"
    "                         avec l'éditeur, sinon ./medias/cases/)\n"
    "           Statut 0 : image écrite ; 1 : image impossible ; 2 : carte illisible.\n"
    "\n"
    "  --help     affiche cette aide\n"
    "  --version  affiche la version\n";

int usageError(const std::string& message) {
    std::cerr << "vortanel-map: " << message << "\n"
              << "Essayez « vortanel-map --help ».\n";
    return 2;
}

// A cell size from 1 to 48, written in decimal digits alone; 0 otherwise.
int cellSizeOf(const char* text) {
    if (*text == '\0' || std::strlen(text) > 2 ||
        std::strspn(text, "0123456789") != std::strlen(text))
        return 0;
    const int size = std::atoi(text);
    return size >= 1 && size <= 48 ? size : 0;
}

int render(const std::vector<std::string>& arguments) {
    RenderRequest request;
    std::vector<std::string> files;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--cell" || argument == "--images") {
            if (i + 1 == arguments.size())
                return usageError("l'option " + argument + " attend une valeur");
            const std::string& value = arguments[++i];
            if (argument == "--images") {
                request.imageFolder = value;
            } else if ((request.cellSize = cellSizeOf(value.c_str())) == 0) {
                return usageError("--cell attend un nombre de 1 à 48, pas « " + value + " »");
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usageError("option inconnue « " + argument + " »");
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2)
        return usageError("render attend une carte et une image PNG");
    request.mapFile = files[0];
    request.pictureFile = files[1];
    return renderMap(request, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        return usageError("commande attendue (check ou render)");
    const std::string command = arguments[0];
    arguments.erase(arguments.begin());
    if (command == "--help" || command == "-h") {
        std::cout << kHelp;
        return 0;
    }
    if (command == "--version") {
        std::cout << "vortanel-map " VORTANEL_VERSION "\n";
        return 0;
    }
    if (command == "check") {
        if (arguments.empty())
            return usageError("check attend au moins une carte");
        return checkMaps(arguments, std::cout);
    }
    if (command == "render")
        return render(arguments);
    return usageError("commande inconnue « " + command + " »");
}
