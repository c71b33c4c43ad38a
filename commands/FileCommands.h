// Helpers of the file commands, shared with their tests.
#pragma once

#include "FileBytes.h"

#include <string>
#include <wx/string.h>

// Whether something is at `path`, of any kind, readable or not: a file, a folder, a FIFO, a
// symbolic link even if it leads nowhere. Never waits.
bool fileExists(const std::string& path);
// The message of a failed save of the map to `path`, with its cause.
wxString saveFailureMessage(const std::string& path, const SaveResult& result);
// The question asked before a save in place that can make no backup first (`result`, a
// kNoBackup failure, says why).
wxString noBackupQuestion(const std::string& path, const SaveResult& result);
// The question asked when the file opened at `path` was left by an interrupted save, beside
// its backup `backup`; `incomplete`: the file holds part of that save.
wxString interruptedSaveQuestion(const std::string& path, const std::string& backup,
                                 bool incomplete);
// POSIX dirname and basename: the path is split at '/' only.
void splitPath(const std::string& path, std::string& folder, std::string& file);
