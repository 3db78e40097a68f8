// What the Windows benchmarks measure: the time on the performance counter
// and a process's peak memory. Nothing is allocated or kept.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <cstdio>

// The memory counters of `process`, its peaks among them.
inline PROCESS_MEMORY_COUNTERS memoryCountersOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(process, &counters, sizeof counters);
  return counters;
}

// One line about this process, "peak_working_set=<bytes> peak_pagefile=<bytes>".
inline void printPeakMemory() {
  PROCESS_MEMORY_COUNTERS counters = memoryCountersOf(GetCurrentProcess());
  std::printf("peak_working_set=%lu peak_pagefile=%lu\n",
              static_cast<unsigned long>(counters.PeakWorkingSetSize),
              static_cast<unsigned long>(counters.PeakPagefileUsage));
}

// Milliseconds on the performance counter.
inline double nowMilliseconds() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}
