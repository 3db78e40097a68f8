// Builds the answer-shaped texts of answer_text.h into one heap block owned
// by the returned Text.
#include "bench/text/answer_text.h"

#include <cstring>
#include <string>

namespace {

// A fixed linear congruential sequence: the same text on every run.
class Sequence {
 public:
  std::uint32_t next(std::uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % bound;
  }

 private:
  std::uint32_t state_ = 12345u;
};

// One record of a listing: an id, a title with some GBK characters, cover
// and sound addresses with escaped slashes, and a few numbers.
void appendRecord(std::string& out, Sequence& random) {
  static const char* const kWords[] = {"Night", "rain", "LIVE", "cover", "Remix", "piano", "ost"};
  out += "{\"id\":" + std::to_string(100000 + random.next(900000)) + ",\"soundstr\":\"";
  for (std::uint32_t i = 0, n = 2 + random.next(4); i < n; ++i) {
    // GBK: lead 0xB0-0xF7, trail 0xA1-0xFE; now and then a trail of 0x5C.
    out += static_cast<char>(0xB0 + random.next(0x48));
    out += random.next(8) == 0 ? '\x5C' : static_cast<char>(0xA1 + random.next(0x5E));
  }
  out += ' ';
  out += kWords[random.next(7)];
  out += "\",\"front_cover\":\"http:\\/\\/static.example.com\\/coversmini\\/2019";
  out += std::to_string(10 + random.next(3)) + "\\/" + std::to_string(random.next(30)) + ".jpg";
  out += "\",\"duration\":" + std::to_string(random.next(600000));
  out += ",\"play_times\":" + std::to_string(random.next(100000)) + ",\"checked\":1},";
}

}  // namespace

Text answerShapedText(std::int32_t length) {
  static constexpr char kEnd[] =
      "\"ok\":1},\"sound\":{\"id\":7,\"source\":\"http:\\/\\/static.example.com\\/MP3\\/a.mp3\","
      "\"size\":1}}";
  std::string bytes = "{\"success\":true,\"info\":{\"list\":[";
  Sequence random;
  const std::size_t body = static_cast<std::size_t>(length) - (sizeof kEnd - 1);
  while (bytes.size() < body) appendRecord(bytes, random);
  bytes.resize(body, ' ');
  bytes += kEnd;
  Text text = Text::withLength(length);
  std::memcpy(text.writableBytes(), bytes.data(), bytes.size());
  return text;
}
