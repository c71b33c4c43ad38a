// Stands for a save caught midway, in a process of its own (another PID namespace, say): it
// makes the temporary file of a save of FOLDER/NAME as a save does, prints its path, and
// once it reads a line (or sees its input end) writes BYTES to it and renames it over the
// target, as the save would end. Prints "ok", or "error N" with the errno of the step that
// failed.
#include "TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const std::string folder = argv[1], name = argv[2], bytes = argv[3];
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string entry;
    const int fd = folderFd < 0
                       ? -errno
                       : createSaveFile(folderFd, name, SaveFileKind::kNewContent, 0600, entry);
    if (fd < 0) {
        std::printf("error %d\n", -fd);
        return 1;
    }
    std::printf("%s/%s\n", folder.c_str(), entry.c_str());
    std::fflush(stdout);
    // A test that fails or forgets does not leave this waiting for ever.
    pollfd input{0, POLLIN, 0};
    if (::poll(&input, 1, 60000) <= 0)
        return 3;
    int error = 0;
    if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        error = errno ? errno : EIO;
    if (error == 0 && ::renameat(folderFd, entry.c_str(), folderFd, name.c_str()) != 0)
        error = errno;
    if (error == 0)
        std::printf("ok\n");
    else
        std::printf("error %d\n", error);
    return error == 0 ? 0 : 1;
}
