// Entry of the end-to-end tests: GoogleTest's own flags, then the paths of
// the programs under test.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "tests/shared/driven_program.h"
#include "tests/windows/support/program_paths.h"

namespace {
ProgramPaths paths;

bool takeValue(const char* argument, const char* name, std::string* value) {
  std::size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) != 0) return false;
  *value = toWindowsPath(argument + length);
  return true;
}
}  // namespace

const ProgramPaths& programPaths() { return paths; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    takeValue(argv[i], "--program=", &paths.program) ||
        takeValue(argv[i], "--traced=", &paths.traced) ||
        takeValue(argv[i], "--no-start-window=", &paths.noStartWindow) ||
        takeValue(argv[i], "--command=", &paths.command);
    std::string port;
    if (takeValue(argv[i], "--service-port=", &port)) {
      paths.servicePort = static_cast<unsigned short>(std::atoi(port.c_str()));
    }
  }
  // The port a test run chose for itself, which the programs started read
  // too (lookup/test_service_host.h), wins over the one built in.
  char port[8] = "";
  const DWORD length = GetEnvironmentVariableA("BRENNIC_TEST_SERVICE_PORT", port, sizeof port);
  if (length > 0 && length < sizeof port && std::atoi(port) > 0) {
    paths.servicePort = static_cast<unsigned short>(std::atoi(port));
  }
  return RUN_ALL_TESTS();
}
