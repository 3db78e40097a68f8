// Resource names shared by the resource script and the code.
#pragma once

#include "runtime/window/window_resources.h"

#define IDR_APP_MANIFEST 1
