#include "RenderTarget.h"

#include "PrintableText.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// Only a regular file can be both read as the map and overwritten by the picture.
FileIdentity identityOf(const struct stat& info) {
    if (!S_ISREG(info.st_mode))
        return {};
    return {true, info.st_dev, info.st_ino};
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

FileIdentity identityOfDescriptor(int descriptor) {
    struct stat info;
    return ::fstat(descriptor, &info) == 0 ? identityOf(info) : FileIdentity{};
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "un dossier";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "un périphérique";
    if (S_ISFIFO(mode))
        return "un tube nommé";
    if (S_ISSOCK(mode))
        return "une socket";
    return "un fichier spécial";
}

} // namespace

std::string refusedTarget(const std::string& mapFile, const std::string& pictureFile) {
    FileIdentity map;
    if (mapFile == "-") {
        map = identityOfDescriptor(STDIN_FILENO);
    } else {
        struct stat info;
        if (::stat(mapFile.c_str(), &info) == 0)
            map = identityOf(info);
    }

    if (pictureFile == "-") {
        if (::isatty(STDOUT_FILENO))
            return "refus d'écrire une image PNG sur le terminal : redirigez la sortie standard "
                   "vers un fichier ou un tube";
        // "render carte.xml - >> carte.xml" would add the picture to the map.
        if (sameFile(map, identityOfDescriptor(STDOUT_FILENO)))
            return "refus d'écrire l'image : la sortie standard est le fichier de la carte";
        return "";
    }

    struct stat target;
    if (::stat(pictureFile.c_str(), &target) != 0)
        return ""; // a new file, or a failure that the write itself reports
    const std::string quotedName = "\"" + printableName(pictureFile) + "\"";
    if (sameFile(map, identityOf(target)))
        return "refus d'écrire l'image sur " + quotedName + " : c'est le fichier de la carte";
    if (!S_ISREG(target.st_mode))
        return "refus d'écrire l'image sur " + quotedName + " : c'est " + kindOf(target.st_mode) +
               ", pas un fichier ordinaire (« render CARTE - » écrit l'image sur la sortie "
               "standard)";
    return "";
}
