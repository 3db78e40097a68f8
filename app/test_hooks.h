// Seams for the end-to-end tests. The shipped program compiles them to
// nothing. Test builds of the program define:
// - BRENNIC_TEST_TRACE: lines about the start, the exit routine and the
//   end of the run are appended to the file named by the environment
//   variable BRENNIC_TRACE_FILE;
// - BRENNIC_TEST_START_WINDOW=n: the start window asked for is n, so that a
//   missing description can be tried.
#pragma once

#include <cstdint>

#include "app/main_window.h"
#include "runtime/base/text.h"

#if defined(BRENNIC_TEST_TRACE)
void traceStart();
void traceRelease(const Text& releasedValue);
void traceEnd(const Text& globalValue);
#else
inline void traceStart() {}
inline void traceRelease(const Text&) {}
inline void traceEnd(const Text&) {}
#endif

constexpr std::uint32_t startWindowNumber() {
#if defined(BRENNIC_TEST_START_WINDOW)
  return BRENNIC_TEST_START_WINDOW;
#else
  return kMainWindowNumber;
#endif
}
