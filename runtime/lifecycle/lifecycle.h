// The runtime's lifecycle: start, the exit-routine list, the start window,
// the message loop and the end. The program calls these in this order from
// applicationMain; main_win32.cpp calls shutDownRuntime once it returns.
// Every failure on this path is fatal (base/fatal_report.h).
#pragma once

#include <cstdint>

#include "runtime/lifecycle/exit_routines.h"
#include "runtime/window/window_description.h"

// Process heap, OLE, the executable's folder as working directory, and the
// program's `count` window descriptions, which must outlive the run.
// Returns only on success.
void initRuntime(const WindowDescription* descriptions, int count);

// Adds a routine to run once at a normal end; a second registration of the
// same routine changes nothing.
void registerExitRoutine(ExitRoutine routine);

// Builds the window of description `number` and shows it. Returns only on
// success.
void loadStartWindow(std::uint32_t number);

// Runs until the last program window has been destroyed.
void runMessageLoop();

// Runs the exit routines (at a normal end; the fatal report has emptied the
// list before) and releases what the runtime holds. Safe to reach twice.
void shutDownRuntime(int exitCode);

// The end after a fatal error: the exit routines are dropped, not run, and
// what the runtime holds is released.
void shutDownRuntimeAfterFatalError();
