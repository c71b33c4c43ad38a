// Whether a file is part of a mount: a rename over such a file would change which file one of
// its paths shows, as it would for a file with other hard links.
#pragma once

#include <sys/stat.h>

// Whether the open file is where something is mounted (a file bind-mounted over another): a
// rename over it fails with EBUSY, or would replace what lies beneath.
bool isMountedOver(int fd);

// Whether the file `info` describes is mounted somewhere else (it is the source of a bind
// mount), as this process's mount table shows: that place would keep the old file.
bool isMountedElsewhere(const struct stat& info);
