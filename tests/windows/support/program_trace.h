// The trace that test builds of the program write (app/test_hooks.h): while
// a ProgramTrace lives, programs started by the test append their lines to
// a fresh file of its own, which is deleted with it.
#pragma once

#include <string>

class ProgramTrace {
 public:
  explicit ProgramTrace(const char* name);
  ~ProgramTrace();
  ProgramTrace(const ProgramTrace&) = delete;
  ProgramTrace& operator=(const ProgramTrace&) = delete;

  // Every line written so far.
  std::string lines() const;

 private:
  std::string path_;
};
