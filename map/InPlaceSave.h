// Rewriting a file in place, for when replacing it by a new file would change something
// besides its content (its owner, its other hard links, a mount over it...).
#pragma once

#include "FileBytes.h"
#include "SaveTarget.h"

// Overwrites the existing `target` with `bytes`: keeps the old content as "NAME~" beside it
// (when the folder takes new files), reserves the new length so that a full disk stops the
// save before a byte changes, writes, cuts to length, flushes, and removes "NAME~". A write
// that fails midway puts the old content back.
SaveResult writeInPlace(const SaveTarget& target, const std::string& bytes, Durability durability);
