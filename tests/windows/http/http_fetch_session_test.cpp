// The root handle's life, which only a fresh process shows: this program
// holds this one test. Nothing opens it before a URL has been taken apart;
// a failed opening is tried again by the next fetch; an opened one serves
// every later fetch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/http/fetch_test_helpers.h"
#include "tests/windows/support/loopback_server.h"
#include "tests/stand_ins/recording_wininet.h"

namespace {

TEST(FetchSessionTest, OpensTheRootHandleOnceAndAgainAfterAFailedOpening) {
  LoopbackServer server;
  server.script({httpAnswer("200 OK", "first")});
  server.script({httpAnswer("200 OK", "second")});
  std::string address = "http://" + server.address() + "/x";
  const std::string open =
      std::string("InternetOpenA(\"") + kAgent + "\", 1, null, null, " + hex(0) + ") -> ";

  // A URL that does not crack opens nothing.
  recorder().clear();
  EXPECT_TRUE(fetch("http://" + server.address() + "/" + std::string(2047, 'a')).isAbsent());
  EXPECT_TRUE(recorder().callsTo("InternetOpenA").empty());

  // The opening fails: nothing more happens.
  recorder().clear();
  recorder().failingOpens = 1;
  EXPECT_TRUE(fetch(address).isAbsent());
  EXPECT_EQ(recorder().callsTo("InternetOpenA"), std::vector<std::string>{open + "failed"});
  EXPECT_TRUE(recorder().callsTo("InternetConnectA").empty());

  // The next fetch opens it again, and uses it.
  recorder().clear();
  EXPECT_EQ(bytesOf(fetch(address)), "first");
  EXPECT_EQ(recorder().callsTo("InternetOpenA"), std::vector<std::string>{open + "root"});
  ASSERT_EQ(recorder().callsTo("InternetConnectA").size(), 1u);
  EXPECT_EQ(recorder().callsTo("InternetConnectA")[0].rfind("InternetConnectA(root, ", 0), 0u);

  // The one after keeps it: no opening, and no closing either.
  recorder().clear();
  EXPECT_EQ(bytesOf(fetch(address)), "second");
  EXPECT_TRUE(recorder().callsTo("InternetOpenA").empty());
  ASSERT_EQ(recorder().callsTo("InternetConnectA").size(), 1u);
  EXPECT_EQ(recorder().callsTo("InternetConnectA")[0].rfind("InternetConnectA(root, ", 0), 0u);
  EXPECT_EQ(recorder().callsTo("InternetCloseHandle"),
            (std::vector<std::string>{"InternetCloseHandle(req)", "InternetCloseHandle(conn)"}));

  EXPECT_EQ(server.requestsSoFar().size(), 2u);
}

}  // namespace
