// Small helpers shared by the fetch's test programs: scripted answers,
// fetching a URL held in a std::string, and the result as a std::string.
// Everything is returned by value; nothing is kept.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/http/http_fetch.h"
#include "runtime/base/text.h"
#include "tests/shared/row_name.h"
#include "tests/windows/support/loopback_server.h"

inline constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// An HTTP/1.0 answer with `status` (e.g. "404 Not Found") and `body`,
// announcing the body's length or not.
inline std::string httpAnswer(const std::string& status, const std::string& body,
                              bool announceLength = true) {
  std::string head = "HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\n";
  if (announceLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return head + "\r\n" + body;
}

// `size` bytes that differ from one place to the next, so that a lost,
// doubled or misplaced chunk shows.
inline std::string patternedBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

inline ByteSet fetch(const std::string& url) {
  return fetchUrlBytes(Text::copyOf(url.data(), url.size()));
}

inline std::string bytesOf(const ByteSet& set) {
  return set.isAbsent() ? std::string()
                        : std::string(reinterpret_cast<const char*>(set.data()), set.size());
}

// The lines of `head` followed by those of `rest`.
inline std::vector<std::string> operator+(std::vector<std::string> head,
                                          const std::vector<std::string>& rest) {
  head.insert(head.end(), rest.begin(), rest.end());
  return head;
}

inline std::string portOf(const std::string& authority) {
  return authority.substr(authority.find(':') + 1);
}

// `text` with every placeholder replaced by its value, in the order given.
inline std::string withValues(std::string text,
                              std::initializer_list<std::pair<std::string, std::string>> values) {
  for (const auto& [from, to] : values) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
      at += to.size();
    }
  }
  return text;
}

// `url` with "{server}" replaced by the server's authority, "{port}" by
// its port alone, "{refused}" by the authority of the refusing port and
// "{refused port}" by that port alone.
inline std::string withAddresses(const std::string& url, const LoopbackServer& server,
                                 const RefusingPort& refusing) {
  return withValues(url, {{"{server}", server.address()},
                          {"{port}", portOf(server.address())},
                          {"{refused}", refusing.address()},
                          {"{refused port}", portOf(refusing.address())}});
}
