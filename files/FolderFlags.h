// Folders whose names cannot change: "chattr +a" lets files be added but none renamed or
// removed, "chattr +i" lets nothing change. A save there must make nothing it would need to
// rename or remove: what it left could never be taken away.
#pragma once

// Whether the open folder `folder` is append-only or immutable. False where that cannot be
// known (a folder opened only as a place, a file system that keeps no such flags).
bool folderKeepsItsNames(int folder);
