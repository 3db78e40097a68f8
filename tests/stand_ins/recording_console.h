// A stand-in for the console seam (runtime/platform/seams.h): standard
// output and error are consoles or not, as a test says, and what is written
// to a console is kept, taken a little at a time as a busy console does.
#pragma once

#include <string>

// From now on every stream is a console, or none is (the default).
void pretendConsoles(bool consoles);

// The units written to a console since the last call.
std::wstring takeConsoleWritten();
