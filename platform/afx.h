// The platform library (platform/): our stand-ins for the Windows
// framework's data classes and system services (strings, files, archives,
// collections, locks, message boxes, settings and paths, the RIFF wave
// reader), the low arena below 4 GiB and the thunks into generated code. It
// includes nothing of the project's. Threads: the data classes are used by
// one thread at a time unless their owner guards them; the low arena, the
// thread roles and the message-box entry may be called from any thread (a
// box is shown only on the user-interface thread, elsewhere it is logged).
//
// The framework's data classes in one include.
#pragma once

#include "platform/archive.h"
#include "platform/codepage.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/geometry.h"
#include "platform/msgbox.h"
#include "platform/mutex.h"
#include "platform/system.h"
#include "platform/types.h"
