#include "RenderTarget.h"

#include "FileFailureReasons.h"
#include "PrintableText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

constexpr int kNotPng = -1;

// 0 when the regular file at `path` starts with the PNG signature, kNotPng when it does not,
// else the errno of the open or read that failed.
int pngSignatureError(const std::string& path) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // Non-blocking: the file may have become a pipe since it was looked at.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return errno;
    char start[sizeof kSignature];
    size_t got = 0;
    int error = 0;
    while (got < sizeof start) {
        const ssize_t count = ::read(file, start + got, sizeof start - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            error = errno;
        if (count <= 0)
            break;
        got += size_t(count);
    }
    ::close(file);
    if (error != 0)
        return error;
    return got == sizeof start && std::memcmp(start, kSignature, sizeof start) == 0 ? 0 : kNotPng;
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
    // "render carte.xml autre.xml": a slip of the hand must not cost another file. A picture
    // is replaced, an empty file too; anything else is left to be removed by hand.
    if (target.st_size > 0) {
        const int error = pngSignatureError(pictureFile);
        if (error == kNotPng)
            return "refus d'écrire l'image sur " + quotedName +
                   " : ce fichier existe et n'est pas une image PNG (seuls une image PNG ou un "
                   "fichier vide sont remplacés ; supprimez-le d'abord s'il doit l'être)";
        if (error != 0)
            return "refus d'écrire l'image sur " + quotedName +
                   " : impossible de le lire pour vérifier que c'est une image PNG (" +
                   saveFailureReason(error) + ")";
    }
    return "";
}
