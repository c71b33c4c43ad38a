// The program's help, in French.
#pragma once

extern const char kToolHelp[];   // vortanel-map --help
extern const char kCheckHelp[];  // vortanel-map check --help
extern const char kRenderHelp[]; // vortanel-map render --help
extern const char kDiffHelp[];   // vortanel-map diff --help
extern const char kCellsHelp[];  // vortanel-map cells --help
