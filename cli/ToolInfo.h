// What the program calls itself in its messages and reports.
#pragma once

extern const char* const kToolName;    // "vortanel-map"
extern const char* const kToolVersion; // the project's version
// The project's home, where reports send a reader who wants to know more about the tool (the
// SARIF driver's informationUri); the package's Homepage too.
extern const char* const kToolHome;
