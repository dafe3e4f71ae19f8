// The static objects in their order of construction (and reverse order of
// destruction): the catalogue owner first, so that the catalogue is deleted
// last of all.
#include "core/statics.h"

#include "core/symbol.h"
#include "core/synth.h"

CCatalogue g_catalogue;
CObArray g_synths;
CMutex g_audioMutex;
CMutex g_asioGateMutex;
CMutex g_redrawMutex;

bool g_bExportedBuild = false;
bool g_bStandalone = false;
