/*
 * Holds the tool's identity strings; VORTANEL_VERSION must expand to a string.
 */
#include "ToolInfo.h"

const char* const kToolName = "vortanel-map";
const char* const kToolVersion = VORTANEL_VERSION;
const char* const kToolHome = "https://github.com/vortanel/vortanel-editor";
