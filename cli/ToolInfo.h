// What the program calls itself in its messages and reports.
#pragma once

extern const char* const kToolName;    // "vortanel-map"
extern const char* const kToolVersion; // the project's version
