// The API host of the programs' test builds: the loopback test service, on
// the port that the environment variable BRENNIC_TEST_SERVICE_PORT names
// when it holds one, so that two test runs on one machine each take a port
// of their own without a build of their own; else on the port built in
// (BRENNIC_TEST_SERVICE_PORT as a compile definition). The shipped
// programs ask the host of service_hosts.h.
#pragma once

// "127.0.0.1:<port>".
const char* testServiceHost();
