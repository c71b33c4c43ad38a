// Why a file could not be read or saved, in French (UTF-8): never the system's own text, which
// follows its locale. Both programs say a failed save in the one sentence made here.
#pragma once

#include "SaveResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

struct FileReadResult;

// "erreur système N": an errno that has no reason of its own.
std::string systemErrorCause(int error);

// Why a file could not be opened for reading (`danglingLink`: the path is a symbolic link to
// nothing), and why a file of type `type` (S_IFMT bits) is not read.
std::string fileOpenCause(int error, bool danglingLink = false);
// `unnamed`: a pipe or socket that no folder names (standard input's, say).
std::string notRegularFileCause(mode_t type, bool unnamed = false);
// Why a file could not be read whole; `maxBytes` is the cap it was read with.
std::string fileReadCause(const FileReadResult& result, uint64_t maxBytes);

// Why a save failed, from the errno that SaveResult holds.
std::string saveFailureReason(int error);
// The same from the whole result, which also tells a target that is not a regular file, a
// link that leads nowhere, a folder that takes no new files and one where nothing may be
// renamed or removed, a name kept for the saves' own files; for kNoBackup, why no backup
// could be made. The folder's or the backup's name, in `result.place`, is not part of it:
// saveFailureCause adds it.
std::string saveFailureReason(const SaveResult& result);

// Shows a path as the caller prints paths (a terminal's escapes, a window's encoding), in
// UTF-8.
using PathShown = std::function<std::string(const std::string& path)>;

// How the place that caused a failure follows its reason.
enum class PlaceStyle {
    kInParentheses, // le dossier n'est pas accessible en écriture ("/d")
    kAfterColon,    // le dossier n'est pas accessible en écriture : "/d"
};

// The reason of a failed save, followed by the folder or the backup's name when that is what
// refused it.
std::string saveFailureCause(const SaveResult& result, const PathShown& shown,
                             PlaceStyle style = PlaceStyle::kInParentheses);
// Where the old content is kept when an in-place write left the file incomplete ("" when it
// was not, or when nothing holds it).
std::string keptOldContent(const SaveResult& result);
