// What an answer of the information endpoint comes to: the outcome table of
// the lookup, with its two guards (no address is never copied; the address
// ends where the answer's string ends).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lookup/answer_outcome.h"
#include "tests/shared/row_name.h"

namespace {

// 乗 in GBK: its second byte is 0x5C, a backslash only to a byte-wise reader.
#define TRAIL_5C "\x81\x5C"

struct AnswerCase {
  const char* name;
  std::string answer;
  AnswerOutcome outcome;
  std::string result;  // resultText afterwards
};

// GoogleTest finds this overload by argument-dependent lookup and prints only the row's name for a
// failing parameter, rather than the answer's raw bytes.
void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class AnswerOutcomeTest : public testing::TestWithParam<AnswerCase> {};

// settleAnswer is handed result itself and replaces its contents, so the second check reads the
// settled text and not the answer.
TEST_P(AnswerOutcomeTest, Settles) {
  const AnswerCase& c = GetParam();
  // The size is passed, so the copy holds every byte of the answer, including control bytes and
  // GBK pairs.
  Text result = Text::copyOf(c.answer.data(), c.answer.size());
  EXPECT_EQ(settleAnswer(result), c.outcome);
  EXPECT_EQ(std::string(result.view()), c.result);
}

// A full answer: the address comes escaped with \/, and a UTF-8 title comes before it that the
// settled address must not take in.
const std::string kNormal =
    R"({"id":731685,"title":"夜曲","source":"http:\/\/cdn.example.com\/a\/731685.mp3","size":"4096"})";

// The rows fix the rules. A sound-not-exist text anywhere, in any case, wins even over a source.
// The key must be "source" with its own quotes, in any case, and its first string value is the
// address. Null, empty, unended or missing values give NoAddress. The value ends at its first
// unescaped quote, with GBK pairs skipped whole. Raw bytes below 0x20 inside it give NoAddress,
// while escaped ones are percent-encoded and a space is kept. A value spelled like the failure
// text is still an Address, so callers must go by the outcome.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerOutcomeTest,
    testing::Values(
        AnswerCase{"Normal", kNormal, AnswerOutcome::Address,
                   "http://cdn.example.com/a/731685.mp3"},
        AnswerCase{"SoundNotExistInMixedCase", R"({"error":"SoUnD nOt ExIsT"})",
                   AnswerOutcome::SoundMissing, R"({"error":"SoUnD nOt ExIsT"})"},
        AnswerCase{"SoundNotExistInsideAnotherValue",
                   R"({"title":"the sound not existing","source":"http:\/\/x\/y.mp3","a":"b"})",
                   AnswerOutcome::SoundMissing,
                   R"({"title":"the sound not existing","source":"http:\/\/x\/y.mp3","a":"b"})"},
        AnswerCase{"LeftMarkerInAnotherCase", R"({"id":1,"SOURCE":"http:\/\/x\/y.mp3","a":"b"})",
                   AnswerOutcome::Address, "http://x/y.mp3"},
        AnswerCase{
            "FirstOfTwoSources",
            R"({"id":1,"source":"http:\/\/first","a":"b","source":"http:\/\/second","c":"d"})",
            AnswerOutcome::Address, "http://first"},
        AnswerCase{"MissingLeftMarker", R"({"id":1,"url":"http:\/\/x\/y.mp3","a":"b"})",
                   AnswerOutcome::NoAddress, "获取失败"},
        AnswerCase{"SourceAsFirstMember", R"({"source":"http:\/\/x\/y.mp3","a":"b"})",
                   AnswerOutcome::Address, "http://x/y.mp3"},
        AnswerCase{"SourceEndsTheAnswer", R"({"id":1,"source":"http:\/\/x\/y.mp3"})",
                   AnswerOutcome::Address, "http://x/y.mp3"},
        AnswerCase{"SourceEndsANestedObject",
                   R"({"code":0,"data":{"id":5,"source":"http:\/\/cdn.example.com\/s\/5.mp3"}})",
                   AnswerOutcome::Address, "http://cdn.example.com/s/5.mp3"},
        AnswerCase{"IndentedSource", "{\n  \"id\": 1,\n  \"source\": \"http:\\/\\/x\\/y.mp3\"\n}",
                   AnswerOutcome::Address, "http://x/y.mp3"},
        AnswerCase{"NullSource", R"({"id":1,"source":null,"a":"b"})", AnswerOutcome::NoAddress,
                   "获取失败"},
        AnswerCase{"ResourceIsNoSource", R"({"id":1,"resource":"http:\/\/x\/y.mp3","a":"b"})",
                   AnswerOutcome::NoAddress, "获取失败"},
        AnswerCase{"UnendedSource", R"({"id":1,"source":"http:\/\/x\/y.mp3)",
                   AnswerOutcome::NoAddress, "获取失败"},
        AnswerCase{"EmptySource", R"({"id":1,"source":"","a":"b"})", AnswerOutcome::NoAddress,
                   "获取失败"},
        AnswerCase{"SourceIsLastMember",
                   R"({"sound":{"id":1,"source":"http:\/\/x\/y.mp3"},"user":{"name":"n","a":"b"}})",
                   AnswerOutcome::Address, "http://x/y.mp3"},
        AnswerCase{"SourceStartingWithAQuote", R"({"id":1,"source":"\"","a":"b"})",
                   AnswerOutcome::Address, R"(")"},
        AnswerCase{"EscapedQuoteStaysInTheAddress",
                   R"({"id":1,"source":"http:\/\/x\/a\"b.mp3"},"c":"d","e":"f"})",
                   AnswerOutcome::Address, R"(http://x/a"b.mp3)"},
        AnswerCase{"EscapesDecoded",
                   R"({"id":1,"source":"http:\/\/x\/a\u0026b\u4e2d\\c\"d\u00e9.mp3","a":"b"})",
                   AnswerOutcome::Address, R"(http://x/a&b%E4%B8%AD\c"d%C3%A9.mp3)"},
        AnswerCase{"DoubleBackslashBeforeSlashKeepsOne", R"({"id":1,"source":"a\\/b","c":"d"})",
                   AnswerOutcome::Address, R"(a\/b)"},
        AnswerCase{"TrailByte5CBeforeSlashIsNoEscape",
                   "{\"id\":1,\"source\":\"a" TRAIL_5C "/b\",\"c\":\"d\"}", AnswerOutcome::Address,
                   "a" TRAIL_5C "/b"},
        AnswerCase{"TrailByte5CBeforeQuoteEndsTheString",
                   "{\"id\":1,\"source\":\"a" TRAIL_5C "\"},\"c\":\"d\",\"e\":\"f\"}",
                   AnswerOutcome::Address, "a" TRAIL_5C},
        AnswerCase{"Utf8AddressEndsAtItsQuote",
                   "{\"id\":1,\"source\":\"http:\\/\\/x\\/\xE5\xA4\x9C\",\"size\":\"4096\"}",
                   AnswerOutcome::Address, "http://x/\xE5\xA4\x9C"},
        // Raw control bytes would forge lines in the message: no address.
        AnswerCase{"RawLineBreakInTheAddress",
                   "{\"id\":1,\"source\":\"http:\\/\\/x\\/a\r\nb.mp3\",\"a\":\"b\"}",
                   AnswerOutcome::NoAddress, "获取失败"},
        AnswerCase{"RawTabInTheAddress", "{\"id\":1,\"source\":\"a\tb\",\"c\":\"d\"}",
                   AnswerOutcome::NoAddress, "获取失败"},
        AnswerCase{"RawByte01InTheAddress",
                   "{\"id\":1,\"source\":\"\x01"
                   "ab\",\"c\":\"d\"}",
                   AnswerOutcome::NoAddress, "获取失败"},
        AnswerCase{"RawByte1FAfterALeadByte", "{\"id\":1,\"source\":\"a\xB0\x1F\",\"c\":\"d\"}",
                   AnswerOutcome::NoAddress, "获取失败"},
        AnswerCase{"SpaceIsKept", "{\"id\":1,\"source\":\"a b\",\"c\":\"d\"}",
                   AnswerOutcome::Address, "a b"},
        AnswerCase{"EscapedLineBreakIsPercentEscaped",
                   R"({"id":1,"source":"a\r\nb\u000a","c":"d"})", AnswerOutcome::Address,
                   "a%0D%0Ab%0A"},
        AnswerCase{"ControlByteAfterTheStringEndIsCutOff",
                   "{\"id\":1,\"source\":\"ab\"\r\n,\"c\":\"d\",\"e\":\"f\"}",
                   AnswerOutcome::Address, "ab"},
        AnswerCase{"ValueReadingLikeTheFailureTextIsAnAddress",
                   R"({"id":1,"source":"获取失败","a":"b"})", AnswerOutcome::Address, "获取失败"},
        AnswerCase{"EmptyAnswer", "", AnswerOutcome::NoAddress, "获取失败"},
        AnswerCase{"NotFoundPage", "<html><body><h1>404 Not Found</h1></body></html>",
                   AnswerOutcome::NoAddress, "获取失败"}),
    RowName());

TEST(AnswerOutcomeTest, AnswerCutAtANulByteHasNoAddress) {
  // The answer text ends at the body's first NUL (bytesToText), so markers
  // after it are never seen.
  const char body[] = "{\"id\":1,\0\"source\":\"http:\\/\\/x\",\"a\":\"b\"}";
  // sizeof counts the literal's closing NUL, so subtracting one copies the whole body, with the
  // NUL after "id":1 still inside it.
  Text result = Text::copyOf(body, sizeof body - 1);
  EXPECT_EQ(settleAnswer(result), AnswerOutcome::NoAddress);
}

TEST(CutAtStringEndTest, EndsAtTheFirstUnescapedQuote) {
  const struct {
    std::string raw;
    std::string cut;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {R"(a"b)", "a"},
      {R"("a)", ""},
      {R"(a\"b"c)", R"(a\"b)"},
      {R"(a\\"b)", R"(a\\)"},
      {R"(a\)", R"(a\)"},
      {"a" TRAIL_5C "\"b", "a" TRAIL_5C},
      {"a\\" TRAIL_5C "\"b", "a\\" TRAIL_5C},
      {"a\x81", "a\x81"},
      // 0x80 leads a pair: the backslash is its second byte and escapes nothing.
      {"a\x80\\\"b", "a\x80\\"},
      // A quote is no trail byte: a lead byte before it stands alone.
      {"a\x9C\"b", "a\x9C"},
      {"a\\\x9C\"b", "a\\\x9C"},
      {"\xE5\xA4\x9C\"", "\xE5\xA4\x9C"},
  };
  // Streaming c.raw names the failing input, since the loop has no other trace of which case
  // broke.
  for (const auto& c : cases) {
    Text raw = Text::copyOf(c.raw.data(), c.raw.size());
    EXPECT_EQ(std::string(cutAtStringEnd(raw).view()), c.cut) << c.raw;
  }
}

}  // namespace
