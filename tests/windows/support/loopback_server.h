// A scripted HTTP server on 127.0.0.1 in a thread of the test process: it
// writes down the exact bytes each connection sends and answers each with
// the next scripted answer, as raw bytes. The server owns its sockets and
// its thread; the destructor stops the thread and closes them.
#pragma once

#include <winsock2.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Keeps Winsock started while it lives.
class WinsockUser {
 public:
  WinsockUser();
  ~WinsockUser();
  WinsockUser(const WinsockUser&) = delete;
  WinsockUser& operator=(const WinsockUser&) = delete;
};

struct ScriptedAnswer {
  std::string bytes;  // status line, headers and body, sent as they are
  // How the connection ends once the bytes are sent: an orderly close, or
  // a reset, which waits for releaseReset() so that the test decides how
  // much the client has read before its connection breaks.
  bool reset = false;
  // After the bytes, filler until the client goes away, or until 64 MB
  // more than any answer may hold have gone (Wine reads out the rest of an
  // announced body before it lets go of a connection).
  bool endless = false;
  // After the bytes, one more byte every half second, so that no wait on
  // the connection ever times out, until releaseReset() or the server stops.
  bool trickle = false;
  // Before the bytes, a wait of this long (or until the server stops).
  int pauseMilliseconds = 0;
  // When not empty, the answer is for the first request holding this text
  // ("sound_id=3 "), whenever it comes; the others answer the requests in
  // their order.
  std::string forRequest = {};
};

// How the server takes its connections.
enum class Serving {
  InTurn,      // one after another, in the order they were made
  SideBySide,  // each on a thread of its own as soon as it is made
};

// The connections open at once to servers that share it, counted as one
// host would count them.
class OpenTally {
 public:
  void opened() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (++open_ > most_) most_ = open_;
  }
  void closed() {
    std::lock_guard<std::mutex> lock(mutex_);
    --open_;
  }
  int mostAtOnce() {
    std::lock_guard<std::mutex> lock(mutex_);
    return most_;
  }

 private:
  std::mutex mutex_;
  int open_ = 0;
  int most_ = 0;
};

class LoopbackServer {
 public:
  // Listens on `port` of 127.0.0.1, or on a free one when it is 0.
  explicit LoopbackServer(unsigned short port = 0, Serving serving = Serving::InTurn);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "127.0.0.1:<port>", the authority of every URL to this server.
  const std::string& address() const { return address_; }

  // Answers one more connection, after those scripted before. A connection
  // beyond the script gets an empty 200 answer.
  void script(ScriptedAnswer answer);

  // Lets a reset answer break its connection (served side by side: every
  // one, then and later).
  void releaseReset();

  // The most connections that were open at once, each counted from its
  // request until its answer has gone out whole.
  int mostOpenAtOnce();
  // Counts its connections into `tally` as well, from now on.
  void tallyInto(OpenTally* tally);

  // The bytes of each request received so far, in order: everything the
  // client sent until it closed the connection, or until the reset. Waits
  // until every connection made before the call has been handled, so a
  // request still in flight is not missed.
  std::vector<std::string> requestsSoFar();

  // Waits until the headers of `count` requests have come in, whether or
  // not their answers are done; false if they do not come.
  bool waitForRequestsStarted(int count);

 private:
  void run();
  void serve(SOCKET client);
  void serveAnswer(SOCKET client, std::string& request, const ScriptedAnswer& answer);
  // The answer scripted for `request`, taken off the script.
  ScriptedAnswer answerFor(const std::string& request);
  // Counts a connection's answer as gone out; the mutex held.
  void answered();

  WinsockUser winsock_;
  SOCKET listener_ = INVALID_SOCKET;
  std::string address_;
  std::thread thread_;
  Serving serving_;
  std::vector<std::thread> servers_;  // side by side, one per connection

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ScriptedAnswer> script_;
  std::vector<std::string> requests_;
  bool resetReleased_ = false;
  int markersSeen_ = 0;
  int requestsStarted_ = 0;
  int accepted_ = 0;
  int finished_ = 0;
  int open_ = 0;
  int mostOpen_ = 0;
  OpenTally* tally_ = nullptr;
  bool stopping_ = false;
};

// A port on 127.0.0.1 that is taken but not listened on, so connecting to
// it is refused. The socket is closed with the object.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  const std::string& address() const { return address_; }

 private:
  WinsockUser winsock_;
  SOCKET socket_ = INVALID_SOCKET;
  std::string address_;
};
