// isUtf8BeyondAscii: the well-formed UTF-8 texts with a byte above 127, told
// from ASCII, from GBK and from every ill-formed sequence.
#include <gtest/gtest.h>

#include <string>

#include "runtime/text/utf8_check.h"

namespace {

// Each row is checked on its own, with its name in the failure message. The check gives true only
// for a nonempty, fully well-formed text that has at least one byte above 127. So Empty and
// AsciiOnly give false, as does every ill-formed row.
TEST(Utf8CheckTest, TellsWellFormedUtf8BeyondAscii) {
  const struct {
    const char* name;
    // The bytes go on as data and size, so the check gets the exact byte count and never relies on
    // a terminator.
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"FullWidthCommaBetweenNumbers",
       "731685\xEF\xBC\x8C"
       "100001",
       true},
      {"TwoBytes", "\xC2\xA0", true},
      {"LowestThreeBytes", "\xE0\xA0\x80", true},
      {"LastBeforeSurrogates", "\xED\x9F\xBF", true},
      {"FirstAfterSurrogates", "\xEE\x80\x80", true},
      {"LowestFourBytes", "\xF0\x90\x80\x80", true},
      {"HighestCharacter", "\xF4\x8F\xBF\xBF", true},
      {"AtTheEnd", "12 \xE4\xB8\xAD", true},
      {"Empty", "", false},
      {"AsciiOnly", "731685\r\n100001", false},
      {"GbkFullWidthComma",
       "731685\xA3\xAC"
       "100001",
       false},
      {"GbkCharacters", "\xD6\xD0\xCE\xC4", false},
      {"LoneTrailByte", "\x80", false},
      {"OverlongTwoBytes", "\xC0\xAF", false},
      {"OverlongLeadC1", "\xC1\xBF", false},
      {"OverlongThreeBytes", "\xE0\x9F\xBF", false},
      {"Surrogate", "\xED\xA0\x80", false},
      {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", false},
      {"AboveTheLastCharacter", "\xF4\x90\x80\x80", false},
      {"LeadF5", "\xF5\x80\x80\x80", false},
      {"LeadFF", "\xFF", false},
      {"CutShortAtTheEnd", "12\xE4\xB8", false},
      {"CutShortBeforeAscii",
       "\xE4\xB8"
       "1",
       false},
      {"TrailByteMissingBeforeLead", "\xC2\xC2\xA0", false},
      {"GoodThenBad", "\xE4\xB8\xAD\xA3\xAC", false},
  };
  for (const auto& c : cases) {
    // The cast is needed because the check takes unsigned bytes. The rows sit on each boundary:
    // LowestThreeBytes passes, while OverlongThreeBytes differs only in its second byte and is
    // refused.
    EXPECT_EQ(
        isUtf8BeyondAscii(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
        c.utf8)
        << c.name;
  }
}

}  // namespace
