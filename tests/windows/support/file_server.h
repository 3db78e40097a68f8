// A streaming HTTP file server on 127.0.0.1 in threads of the test process:
// it serves one file of a byte pattern made on the fly, so a file of any
// size costs no memory, with or without its length announced, chunked,
// with byte ranges or without (a range past the end answered 416), with
// answers that break off and 206s that bring less or go wrong, under a
// name of its header's or after a redirection. It writes down the head of
// each request. Each connection has a thread of its own;
// the destructor stops them all and closes every socket.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/windows/support/loopback_server.h"

// The file's byte at `offset`: different from one place to the next, so a
// lost, doubled or misplaced block shows.
inline unsigned char patternByte(std::uint64_t offset) {
  return static_cast<unsigned char>((offset * 7 + offset / 251) & 0xFF);
}

enum class Framing { Length, Unannounced, Chunked };
enum class Break { Reset, Stall, Close };
// How a 206 goes wrong: it brings the file from its first byte while saying
// so, it names no Content-Range, or it names a complete length 1000 bytes
// longer than the file's.
enum class WrongPart { None, FromTheStart, NoContentRange, OtherLength };

struct ServedFile {
  std::uint64_t size = 0;
  Framing framing = Framing::Length;
  // A Range whose If-Range names this file is answered with 206; without,
  // every request gets the whole file with 200.
  bool ranges = true;
  std::string contentType = "audio/mpeg";
  std::string etag = "\"v1\"";  // none when empty
  std::string lastModified;     // none when empty
  // The first `breaks` answers stop after `breakAfter` bytes of their body:
  // with a reset, a stall until the client goes, or an orderly close.
  int breaks = 0;
  std::uint64_t breakAfter = 0;
  Break breakKind = Break::Reset;
  // The body's pace; 0: as fast as the link takes it.
  std::uint64_t bytesPerSecond = 0;
  // The Date header of each answer; the time of the answer when empty.
  std::string date;
  // Each 206 brings at most this many bytes, its Content-Range saying so
  // (an honest part); 0: all the rest.
  std::uint64_t mostPerPart = 0;
  // The first `wrongParts` 206 answers go wrong so.
  WrongPart wrongPart = WrongPart::None;
  int wrongParts = 0;
  // When not empty, the Content-Type of a 206.
  std::string partContentType;
  // The Content-Disposition of the file's answers, by the path asked for.
  std::map<std::string, std::string> dispositions;
  // The paths answered with a 302 to another place, which may be a path.
  std::map<std::string, std::string> redirects;
};

class FileServer {
 public:
  explicit FileServer(ServedFile file);
  ~FileServer();
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;

  // "127.0.0.1:<port>"; any path on it is the file.
  const std::string& address() const { return address_; }

  // The head of each request whose answer has begun, in order.
  std::vector<std::string> requests();
  // The most connections that were open at once, each counted until its
  // answer has gone out, not until the client gets round to closing it.
  int mostOpenAtOnce();
  // Counts its connections into `tally` as well, from now on.
  void tallyInto(OpenTally* tally);

 private:
  void run();
  void serve(SOCKET client);
  // The answer on a connection has gone out.
  void answered();
  bool sendBody(SOCKET client, std::uint64_t from, std::uint64_t count, bool chunked);
  // Waits until the client goes away or the server stops.
  void waitForClose(SOCKET client);

  WinsockUser winsock_;
  const ServedFile file_;
  SOCKET listener_ = INVALID_SOCKET;
  std::string address_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;

  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<std::string> requests_;
  int partsAnswered_ = 0;
  int open_ = 0;
  int mostOpen_ = 0;
  OpenTally* tally_ = nullptr;
};
