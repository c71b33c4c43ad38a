// Program entry: the toolkit's standard GUI entry with SDLApp as the application class.
#include "SDLApp.h"

wxIMPLEMENT_APP(SDLApp);
