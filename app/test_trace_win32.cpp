// The trace of test builds (see test_hooks.h): one line per event, so a
// test can tell what the program did at its start and end.
#include <windows.h>

#include <cstdio>

#include "app/test_hooks.h"

namespace {

void appendLine(const char* first, const char* second) {
  char path[MAX_PATH];
  DWORD length = GetEnvironmentVariableA("BRENNIC_TRACE_FILE", path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  std::FILE* file = std::fopen(path, "ab");
  if (file == nullptr) return;
  std::fprintf(file, "%s%s\n", first, second);
  std::fclose(file);
}

}  // namespace

void traceStart() {
  char directory[MAX_PATH];
  if (GetCurrentDirectoryA(sizeof directory, directory) == 0) directory[0] = '\0';
  appendLine("start cwd=", directory);
}

void traceRelease(const Text& releasedValue) {
  appendLine("releaseGlobals resultText=",
             releasedValue.isAbsent() ? "<absent>" : releasedValue.bytes());
}

void traceEnd(const Text& globalValue) {
  appendLine("end resultText=", globalValue.isAbsent() ? "<absent>" : globalValue.bytes());
}
