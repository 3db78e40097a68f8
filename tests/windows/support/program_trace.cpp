// See program_trace.h.
#include "tests/windows/support/program_trace.h"

#include <windows.h>

#include <fstream>
#include <sstream>

// Builds the trace path in the temporary folder, deletes any file already there, and sets the
// variable so that each program started after this inherits it.
ProgramTrace::ProgramTrace(const char* name) {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  path_ = std::string(folder) + name;
  DeleteFileA(path_.c_str());
  SetEnvironmentVariableA("BRENNIC_TRACE_FILE", path_.c_str());  // inherited by the program
}

ProgramTrace::~ProgramTrace() {
  SetEnvironmentVariableA("BRENNIC_TRACE_FILE", nullptr);
  DeleteFileA(path_.c_str());
}

// Reads the whole file as bytes; an empty string when no program has written it yet.
std::string ProgramTrace::lines() const {
  std::ifstream file(path_, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}
