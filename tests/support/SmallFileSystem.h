// A file system of 64 KiB, for saves on a full or a read-only disk.
#pragma once

#include "TempFolder.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

// A small tmpfs mounted over a fresh folder, or the reason it could not be (not root, or
// mounting not allowed in this container).
class SmallFileSystem {
public:
    SmallFileSystem() {
        if (::mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=64k") == 0)
            mounted = true;
        else
            whyNot = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted)
            ::umount2(folder.path().c_str(), MNT_DETACH);
    }
    bool makeReadOnly() {
        return ::mount(nullptr, folder.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) ==
               0;
    }
    TempFolder folder;
    bool mounted = false;
    std::string whyNot;
};
