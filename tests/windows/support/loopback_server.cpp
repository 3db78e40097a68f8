// The scripted loopback server and the refusing port: see loopback_server.h.
#include "tests/windows/support/loopback_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>

namespace {

// Guards against a test that hangs: no wait of the server lasts longer.
// Nothing is timed; a healthy run never comes near it.
constexpr DWORD kHangGuardMilliseconds = 30000;
constexpr auto kHangGuard = std::chrono::milliseconds(kHangGuardMilliseconds);

// A connection from requestsSoFar() rather than from the code under test.
constexpr char kMarker[] = "MARKER\r\n\r\n";

constexpr int kEndlessChunks = 1024;  // of 64 KB
constexpr char kEmptyAnswer[] = "HTTP/1.0 200 OK\r\n\r\n";

std::string addressOf(SOCKET socket) {
  sockaddr_in bound = {};
  int length = sizeof bound;
  getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
  return "127.0.0.1:" + std::to_string(ntohs(bound.sin_port));
}

// A TCP socket bound to 127.0.0.1 on a port the system picks.
SOCKET boundLoopbackSocket(unsigned short port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (port != 0) {
    // A fixed port is bound again by the next test while the last one's
    // connections may still linger.
    BOOL reuse = TRUE;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
  }
  sockaddr_in loopback = {};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  loopback.sin_port = htons(port);
  bind(s, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback);
  return s;
}

void connectAndSend(const std::string& address, const char* bytes) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in target = {};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  target.sin_port = htons(static_cast<u_short>(std::stoi(address.substr(address.find(':') + 1))));
  if (connect(s, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
    send(s, bytes, static_cast<int>(std::char_traits<char>::length(bytes)), 0);
  }
  closesocket(s);
}

// Receives until the end of the request's headers, or until the client
// stops sending.
std::string receiveHeaders(SOCKET client) {
  std::string received;
  char chunk[4096];
  while (received.find("\r\n\r\n") == std::string::npos) {
    int got = recv(client, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    received.append(chunk, static_cast<std::size_t>(got));
  }
  return received;
}

// False when the client went away before it had all: it has what it has.
bool sendAll(SOCKET client, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    int chunk = static_cast<int>(std::min<std::size_t>(bytes.size() - sent, 65536));
    int done = send(client, bytes.data() + sent, chunk, 0);
    if (done <= 0) return false;
    sent += static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

WinsockUser::WinsockUser() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
}

WinsockUser::~WinsockUser() { WSACleanup(); }

LoopbackServer::LoopbackServer(unsigned short port, Serving serving)
    : listener_(boundLoopbackSocket(port)), serving_(serving) {
  listen(listener_, SOMAXCONN);
  address_ = addressOf(listener_);
  thread_ = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    resetReleased_ = true;
  }
  changed_.notify_all();
  connectAndSend(address_, "");  // wakes the accepting thread
  thread_.join();
  for (std::thread& server : servers_) server.join();
  closesocket(listener_);
}

void LoopbackServer::script(ScriptedAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back(std::move(answer));
}

void LoopbackServer::releaseReset() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resetReleased_ = true;
  }
  changed_.notify_all();
}

void LoopbackServer::tallyInto(OpenTally* tally) {
  std::lock_guard<std::mutex> lock(mutex_);
  tally_ = tally;
}

int LoopbackServer::mostOpenAtOnce() {
  std::lock_guard<std::mutex> lock(mutex_);
  return mostOpen_;
}

std::vector<std::string> LoopbackServer::requestsSoFar() {
  int target;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    target = markersSeen_ + 1;
  }
  // Connections are accepted in the order they were made, so once the
  // marker is seen every earlier one has been taken; served one at a time,
  // each has been written down too, and side by side once all are done.
  connectAndSend(address_, kMarker);
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, kHangGuard,
                    [&] { return markersSeen_ >= target && finished_ == accepted_; });
  return requests_;
}

bool LoopbackServer::waitForRequestsStarted(int count) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, kHangGuard, [&] { return requestsStarted_ >= count; });
}

void LoopbackServer::run() {
  for (;;) {
    SOCKET client = accept(listener_, nullptr, nullptr);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) {
        if (client != INVALID_SOCKET) closesocket(client);
        return;
      }
    }
    if (client == INVALID_SOCKET) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++accepted_;
    }
    if (serving_ == Serving::SideBySide) {
      servers_.emplace_back([this, client] { serve(client); });
    } else {
      serve(client);
    }
  }
}

ScriptedAnswer LoopbackServer::answerFor(const std::string& request) {
  const std::string requestLine = request.substr(0, request.find("\r\n"));
  for (auto it = script_.begin(); it != script_.end(); ++it) {
    if (it->forRequest.empty() || requestLine.find(it->forRequest) != std::string::npos) {
      ScriptedAnswer answer = std::move(*it);
      script_.erase(it);
      return answer;
    }
  }
  return ScriptedAnswer{kEmptyAnswer};
}

void LoopbackServer::serve(SOCKET client) {
  DWORD guard = kHangGuardMilliseconds;
  setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&guard), sizeof guard);
  setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&guard), sizeof guard);
  std::string request = receiveHeaders(client);
  if (request == kMarker) {
    closesocket(client);
    std::lock_guard<std::mutex> lock(mutex_);
    ++markersSeen_;
    ++finished_;
    changed_.notify_all();
    return;
  }

  ScriptedAnswer answer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requestsStarted_;
    mostOpen_ = std::max(mostOpen_, ++open_);
    if (tally_ != nullptr) tally_->opened();
    answer = answerFor(request);
  }
  changed_.notify_all();
  serveAnswer(client, request, answer);
  std::lock_guard<std::mutex> lock(mutex_);
  ++finished_;
  changed_.notify_all();
}

void LoopbackServer::answered() {
  --open_;
  if (tally_ != nullptr) tally_->closed();
}

void LoopbackServer::serveAnswer(SOCKET client, std::string& request,
                                 const ScriptedAnswer& answer) {
  if (answer.pauseMilliseconds > 0) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(answer.pauseMilliseconds),
                      [&] { return stopping_; });
  }
  sendAll(client, answer.bytes);
  if (answer.endless) {
    const std::string filler(65536, 'x');
    for (int chunk = 0; chunk < kEndlessChunks && sendAll(client, filler); ++chunk) {
    }
  }
  if (answer.trickle) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (
        !changed_.wait_for(lock, std::chrono::milliseconds(500), [&] { return resetReleased_; })) {
      lock.unlock();
      const bool sent = sendAll(client, "x");
      lock.lock();
      if (!sent) break;
    }
    if (serving_ == Serving::InTurn) resetReleased_ = false;
  }

  if (answer.reset) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, kHangGuard, [&] { return resetReleased_; });
    if (serving_ == Serving::InTurn) resetReleased_ = false;
    // A zero linger time makes closing send a reset instead of a FIN.
    linger abort = {1, 0};
    setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    closesocket(client);
    answered();
    requests_.push_back(std::move(request));
    return;
  }

  // The answer ends with the connection (HTTP/1.0). Whatever the client
  // sends until it closes its side belongs to its request.
  shutdown(client, SD_SEND);
  {
    // The client may take a while to close its side after reading the
    // answer; until then it can ask nothing more of this connection.
    std::lock_guard<std::mutex> lock(mutex_);
    answered();
  }
  char chunk[4096];
  for (;;) {
    int got = recv(client, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    request.append(chunk, static_cast<std::size_t>(got));
  }
  closesocket(client);
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.push_back(std::move(request));
}

RefusingPort::RefusingPort() : socket_(boundLoopbackSocket(0)), address_(addressOf(socket_)) {}

RefusingPort::~RefusingPort() { closesocket(socket_); }
