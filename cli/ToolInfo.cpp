/*
 * Defines the tool's name and version, VORTANEL_VERSION coming from the build.
 */
#include "ToolInfo.h"

const char* const kToolName = "vortanel-map";
const char* const kToolVersion = VORTANEL_VERSION;
