// The programs under test, as given on the test's command line:
//   --program=PATH --traced=PATH --no-start-window=PATH
#pragma once

#include <string>

struct ProgramPaths {
  std::string program;        // BrennicMP3.exe as shipped
  std::string traced;         // the same, writing a trace of its start and end
  std::string noStartWindow;  // a build whose start window cannot be found
};

const ProgramPaths& programPaths();
