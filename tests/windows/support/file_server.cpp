// The streaming loopback file server: see file_server.h.
#include "tests/windows/support/file_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// The largest piece handed to one send call and the size of the body buffer, so in chunked framing
// each chunk carries at most this many bytes.
constexpr std::size_t kBlock = 65536;
// How often a waiting thread looks whether the server stops.
constexpr long kPollMicroseconds = 50000;

// Waits up to one poll for `s` to become readable.
bool readable(SOCKET s) {
  // Winsock ignores select's first argument; a false result after the poll lets each waiting loop
  // look at stopping_ again, so no thread blocks for longer than 50 ms past a stop.
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval wait = {0, kPollMicroseconds};
  return select(0, &set, nullptr, nullptr, &wait) > 0;
}

// send may take fewer bytes than offered, so this loops over the rest; it returns false as soon as
// the client has gone or the socket fails.
bool sendAll(SOCKET client, const char* bytes, std::size_t size) {
  while (size > 0) {
    int done = send(client, bytes, static_cast<int>(std::min<std::size_t>(size, kBlock)), 0);
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool sendText(SOCKET client, const std::string& text) {
  return sendAll(client, text.data(), text.size());
}

// The value of the header `name` in `head`, "" when it has none.
std::string headerValue(const std::string& head, const char* name) {
  // The search begins at the first CRLF, so the request line itself is never taken for a header. A
  // name matches regardless of case only when a colon follows it at once: for "Range: bytes=100-",
  // "Range" gives "bytes=100-".
  const std::size_t nameLength = std::strlen(name);
  for (std::size_t line = head.find("\r\n"); line != std::string::npos;
       line = head.find("\r\n", line + 2)) {
    const std::size_t start = line + 2;
    if (head.size() > start + nameLength && head[start + nameLength] == ':' &&
        _strnicmp(head.c_str() + start, name, nameLength) == 0) {
      std::size_t value = head.find_first_not_of(' ', start + nameLength + 1);
      return head.substr(value, head.find("\r\n", value) - value);
    }
  }
  return "";
}

// The time now as an HTTP date.
std::string httpDateNow() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char date[40];
  // wDayOfWeek counts from 0 for Sunday, matching kDays, while wMonth counts from 1, hence the
  // minus one.
  std::snprintf(date, sizeof date, "%s, %02u %s %04u %02u:%02u:%02u GMT", kDays[now.wDayOfWeek],
                now.wDay, kMonths[now.wMonth - 1], now.wYear, now.wHour, now.wMinute, now.wSecond);
  return date;
}

}  // namespace

// Binding to port 0 lets the system pick a free port, which getsockname reads back into address_
// before the accepting thread starts.
FileServer::FileServer(ServedFile file) : file_(std::move(file)) {
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in loopback = {};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener_, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback);
  listen(listener_, SOMAXCONN);
  int length = sizeof loopback;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&loopback), &length);
  address_ = "127.0.0.1:" + std::to_string(ntohs(loopback.sin_port));
  thread_ = std::thread([this] { run(); });
}

// The accepting thread is joined first, so connections_ no longer grows while its threads are
// joined; each loop of theirs sees stopping_ within one poll.
FileServer::~FileServer() {
  stopping_ = true;
  thread_.join();
  for (std::thread& connection : connections_) connection.join();
  closesocket(listener_);
}

std::vector<std::string> FileServer::requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int FileServer::mostOpenAtOnce() {
  std::lock_guard<std::mutex> lock(mutex_);
  return mostOpen_;
}

void FileServer::tallyInto(OpenTally* tally) {
  std::lock_guard<std::mutex> lock(mutex_);
  tally_ = tally;
}

// Each accepted connection counts as open from here until answered() runs, and mostOpen_ keeps the
// highest count seen.
void FileServer::run() {
  while (!stopping_) {
    if (!readable(listener_)) continue;
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    mostOpen_ = std::max(mostOpen_, ++open_);
    if (tally_ != nullptr) tally_->opened();
    connections_.emplace_back([this, client] { serve(client); });
  }
}

// Undoes the count made in run() for this connection, under the same mutex.
void FileServer::answered() {
  std::lock_guard<std::mutex> lock(mutex_);
  --open_;
  if (tally_ != nullptr) tally_->closed();
}

// A request's index in requests_, taken before it is added, says whether it is one of the first
// `breaks` answers: with breaks = 2, requests 0 and 1 break off.
void FileServer::serve(SOCKET client) {
  std::string head;
  char chunk[4096];
  while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
    if (!readable(client)) continue;
    int got = recv(client, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    head.append(chunk, static_cast<std::size_t>(got));
  }
  int answer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    answer = static_cast<int>(requests_.size());
    requests_.push_back(head);
  }

  // "GET <path> HTTP/1.1".
  const std::size_t pathEnd = head.size() > 4 ? head.find(' ', 4) : std::string::npos;
  // The path starts after "GET " and ends at the next space.
  const std::string path = pathEnd == std::string::npos ? "" : head.substr(4, pathEnd - 4);
  const auto redirect = file_.redirects.find(path);
  if (redirect != file_.redirects.end()) {
    sendText(client, "HTTP/1.1 302 Found\r\nLocation: " + redirect->second +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    answered();
    shutdown(client, SD_SEND);
    waitForClose(client);
    closesocket(client);
    return;
  }
  const auto disposition = file_.dispositions.find(path);

  // "bytes=N-" of a request that names this file (or names none) gets the
  // rest of the file from N, or 416 when N is at its end or past it.
  std::uint64_t from = 0;
  bool part = false;
  const std::string range = headerValue(head, "Range");
  const std::string ifRange = headerValue(head, "If-Range");
  const bool sameFile = ifRange.empty() || ifRange == file_.etag || ifRange == file_.lastModified;
  if (file_.ranges && sameFile && range.rfind("bytes=", 0) == 0) {
    // stoull stops at the '-', so "bytes=100-" gives 100.
    from = std::stoull(range.substr(6));
    part = true;
  }
  std::string common = "Date: " + (file_.date.empty() ? httpDateNow() : file_.date) + "\r\n";
  if (disposition != file_.dispositions.end()) {
    common += "Content-Disposition: " + disposition->second + "\r\n";
  }
  if (file_.ranges) common += "Accept-Ranges: bytes\r\n";
  if (!file_.etag.empty()) common += "ETag: " + file_.etag + "\r\n";
  if (!file_.lastModified.empty()) common += "Last-Modified: " + file_.lastModified + "\r\n";
  if (part && from >= file_.size) {
    sendText(client, "HTTP/1.1 416 Range Not Satisfiable\r\n" + common + "Content-Range: bytes */" +
                         std::to_string(file_.size) +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    answered();
    shutdown(client, SD_SEND);
    waitForClose(client);
    closesocket(client);
    return;
  }
  WrongPart wrong = WrongPart::None;
  if (part) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only 206 answers are counted here, so the first `wrongParts` of them go wrong, whatever
    // requests came before.
    if (partsAnswered_++ < file_.wrongParts) wrong = file_.wrongPart;
  }
  if (wrong == WrongPart::FromTheStart) from = 0;
  std::uint64_t count = file_.size - from;
  // Size 1000, from 100 and mostPerPart 300 give count 300 and "Content-Range: bytes
  // 100-399/1000".
  if (part && file_.mostPerPart > 0) count = std::min(count, file_.mostPerPart);
  std::string reply = part ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
  reply += "Content-Type: " +
           (part && !file_.partContentType.empty() ? file_.partContentType : file_.contentType) +
           "\r\n" + common;
  if (part && wrong != WrongPart::NoContentRange) {
    // With OtherLength, a 1000-byte file is announced as 2000 bytes long.
    const std::uint64_t complete = file_.size + (wrong == WrongPart::OtherLength ? 1000 : 0);
    reply += "Content-Range: bytes " + std::to_string(from) + "-" +
             std::to_string(from + count - 1) + "/" + std::to_string(complete) + "\r\n";
  }
  if (file_.framing == Framing::Length) {
    reply += "Content-Length: " + std::to_string(count) + "\r\n";
  } else if (file_.framing == Framing::Chunked) {
    reply += "Transfer-Encoding: chunked\r\n";
  }
  reply += "Connection: close\r\n\r\n";

  // A break that would fall at or past the body's end is no break: the whole body goes out.
  const bool breaks = answer < file_.breaks && file_.breakAfter < count;
  const bool chunked = file_.framing == Framing::Chunked;
  // The closing zero chunk goes out only after a chunked body was sent in full; with Unannounced
  // framing, only the close marks the body's end.
  if (sendText(client, reply) &&
      sendBody(client, from, breaks ? file_.breakAfter : count, chunked) && !breaks && chunked) {
    sendText(client, "0\r\n\r\n");
  }
  // A Stall holds the connection until the client gives up, while Close falls through to the
  // orderly shutdown below.
  if (breaks && file_.breakKind == Break::Stall) waitForClose(client);
  answered();
  if (breaks && file_.breakKind == Break::Reset) {
    // Time for the client to take what was sent before the reset drops it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A zero linger time makes closesocket send a reset instead of a FIN.
    linger abort = {1, 0};
    setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
  } else {
    shutdown(client, SD_SEND);
    waitForClose(client);
  }
  closesocket(client);
}

// Each byte comes from its place in the whole file, so a part from `from` matches the same bytes
// of a full download.
bool FileServer::sendBody(SOCKET client, std::uint64_t from, std::uint64_t count, bool chunked) {
  char block[kBlock];
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t sent = 0; sent < count && !stopping_;) {
    if (file_.bytesPerSecond > 0) {
      // Pacing sleeps until the time the bytes sent so far are due: at 100000 bytes per second,
      // the second block of 65536 waits until about 655 ms after the start.
      std::this_thread::sleep_until(start +
                                    std::chrono::milliseconds(sent * 1000 / file_.bytesPerSecond));
    }
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - sent, kBlock));
    for (std::size_t i = 0; i < size; ++i)
      block[i] = static_cast<char>(patternByte(from + sent + i));
    if (chunked) {
      char line[16];
      // Chunk sizes are hexadecimal: 65536 bytes give "10000".
      std::snprintf(line, sizeof line, "%zx\r\n", size);
      if (!sendText(client, line)) return false;
    }
    if (!sendAll(client, block, size) || (chunked && !sendText(client, "\r\n"))) return false;
    sent += size;
  }
  // False when the server stopped mid-body, so serve sends no closing chunk.
  return !stopping_;
}

// Drains whatever the client still sends, until recv reports the close or an error.
void FileServer::waitForClose(SOCKET client) {
  char chunk[4096];
  while (!stopping_) {
    if (!readable(client)) continue;
    if (recv(client, chunk, sizeof chunk, 0) <= 0) return;
  }
}
