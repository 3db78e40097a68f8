// The programs under test, as given on the test's command line:
//   --program=PATH --traced=PATH --no-start-window=PATH --command=PATH
//   --service-port=N (the port built into the programs; the environment
//   variable BRENNIC_TEST_SERVICE_PORT, when set, names the one they ask)
#pragma once

#include <string>

struct ProgramPaths {
  std::string program;             // BrennicMP3.exe as shipped
  std::string traced;              // the same, tracing its start and end, asking the test service
  std::string noStartWindow;       // a build whose start window cannot be found
  std::string command;             // brennic-url.exe, asking the test service
  unsigned short servicePort = 0;  // where the traced build's API host listens
};

const ProgramPaths& programPaths();
