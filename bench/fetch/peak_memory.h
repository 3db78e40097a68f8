// What the benchmark programs print about themselves: the process's peak
// memory and the time of one fetch. Nothing is allocated or kept.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <cstdio>

// One line, "peak_working_set=<bytes> peak_pagefile=<bytes>".
inline void printPeakMemory() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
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
