// See test_service_host.h.
#include "lookup/test_service_host.h"

#include <windows.h>

#define BRENNIC_TEXT_OF(value) #value
#define BRENNIC_TEXT(value) BRENNIC_TEXT_OF(value)

const char* testServiceHost() {
  // Made once, on the first request, before any other thread asks.
  static char host[32] = "";
  if (host[0] != '\0') return host;
  char port[8] = "";
  const DWORD length = GetEnvironmentVariableA("BRENNIC_TEST_SERVICE_PORT", port, sizeof port);
  bool digits = length > 0 && length < sizeof port;
  for (DWORD i = 0; digits && i < length; ++i) digits = port[i] >= '0' && port[i] <= '9';
  lstrcpyA(host, "127.0.0.1:");
  lstrcatA(host, digits ? port : BRENNIC_TEXT(BRENNIC_TEST_SERVICE_PORT));
  return host;
}
