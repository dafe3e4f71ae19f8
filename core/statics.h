// The objects that exist before the program's own start-up code runs, and
// the process-wide marks that the application sets at start.
#pragma once

#include "platform/mutex.h"

class CCatalogue;

extern CMutex g_audioMutex;
extern CMutex g_asioGateMutex;
// Created for the life of the process under the name "KNRedraw"; nothing
// locks it.
extern CMutex g_redrawMutex;
constexpr const char* kRedrawMutexName = "KNRedraw";

// Set by the application at start: the process is an exported runtime, and
// it runs standalone.
extern bool g_bExportedBuild;
extern bool g_bStandalone;
