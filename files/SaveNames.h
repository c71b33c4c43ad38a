// The names of the files that saves make beside their target: hidden names made from the
// target's own, which a person or another program almost never gives.
//
//   ".NAME.~copie-XXXXXXXX~"     the backup of NAME that an in-place save keeps while it writes
//   ".NAME.~ecritN-XXXXXXXX~"    slot N of the files that receive a new content before a rename
//   ".NAME.~rebutN-XXXXXXXX~"    slot N of the files that are being made or thrown away
//
// NAME is cut where the whole would not fit in a folder entry. The first four letters of
// XXXXXXXX are computed from the whole target name, so that names cut alike still differ; the
// last four are a check of everything before them, so that such a name is known as a save's
// own without knowing its target. The names are the same in every process and every version
// of the program: what a killed save left is found by its exact name, even in a folder that
// cannot be listed.
#pragma once

#include <string>

enum class SaveFileKind {
    kBackup,     // one name for each target
    kNewContent, // a whole new content once its first byte is written: kept after a kill
    kScratch,    // never the only copy of anything: removed after a kill
};

// How many slots each kind but the backup has: how many saves of one target can make such
// files at once (saves of an existing file follow each other; saves of a new file do not).
constexpr int kSaveFileSlots = 8;

// The name in the target's folder of the file of `kind` for the target `name`, in `slot`
// (0 to kSaveFileSlots - 1; unused for the backup).
std::string saveFileName(const std::string& name, SaveFileKind kind, int slot = 0);

// Whether `entry` is a name that saveFileName gives, for any target: a save never writes a
// file of its own under such a name.
bool isSaveFileName(const std::string& entry);
