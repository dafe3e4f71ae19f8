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
