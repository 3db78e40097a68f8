// The program's own start and end, and its one global value.
#pragma once

#include "runtime/base/text.h"

// The text of the last lookup; released by releaseGlobals at a normal end.
extern Text resultText;

// The whole run of the program: start, window, message loop. Returns 0.
int applicationMain();

// The program's exit routine.
void releaseGlobals();
