// Crash-safe whole-file writing, on POSIX.
#pragma once

#include <string>

// How a write ended: `error` is the errno of the step that failed, 0 when the file was
// written. True when it was.
struct SaveResult {
    int error = 0;
    explicit operator bool() const { return error == 0; }
};

// How far a replaced file is pushed to the disk before writeFileAtomically returns.
enum class Durability {
    // Flushed before and after the rename: a power cut leaves the old file or the new one.
    kSurvivesPowerCut,
    // Only renamed: a crash of the program never leaves a partial file, but a power cut soon
    // after may. For files that can be made again, such as pictures.
    kSurvivesCrash,
};

// Replaces the file at `path` by `bytes` through a temporary file in the same folder: the
// temporary file is written and flushed to the disk, renamed over the target, then the folder
// is flushed, so that a crash or a power cut at any moment leaves the old file or the new one,
// whole. On failure the target is untouched and no temporary file is left. Keeps the
// permission bits of an existing file and writes through a symbolic link to its target. A
// target that is a folder fails with EISDIR.
SaveResult writeFileAtomically(const std::string& path, const std::string& bytes,
                               Durability durability = Durability::kSurvivesPowerCut);
