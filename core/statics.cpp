// The static objects in their order of construction (and reverse order of
// destruction): the catalogue owner first, so that the catalogue is deleted
// last of all.
#include "core/statics.h"

#include "core/symbol.h"
#include "core/synth.h"

CCatalogue g_catalogue;
// Every engine of the process: changed (an engine made or closed) and read
// under the design lock, as plug-in instances open and close on their host's
// threads while others play.
CObArray g_synths;
CMutex g_audioMutex;
CMutex g_asioGateMutex;
CMutex g_redrawMutex;

bool g_bExportedBuild = false;
bool g_bStandalone = false;
