// decodeJsonEscapes: the escapes of the answer's string turned into the
// bytes of the address, everything else kept byte for byte.
#include <gtest/gtest.h>

#include <ostream>

#include "lookup/json_string.h"
#include "tests/portable/text/text_fixture.h"

namespace {

// 乗 in GBK: its second byte is 0x5C, a backslash only to a byte-wise reader.
#define TRAIL_5C "\x81\x5C"

struct DecodeCase {
  const char* name;
  const char* raw;
  const char* decoded;
};

void PrintTo(const DecodeCase& row, std::ostream* out) { *out << row.name; }

class JsonStringTest : public testing::TestWithParam<DecodeCase> {};

// The raw content is decoded and the whole byte string compared, so any extra, dropped or altered
// byte fails the row.
TEST_P(JsonStringTest, DecodesTheEscapes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(bytesOf(decodeJsonEscapes(textOf(c.raw))), c.decoded);
}

const DecodeCase kDecodeCases[] = {
    {"EveryKindInOneAddress", R"(http:\/\/x\/a\u0026b\u4e2d\\c\"d\u00e9.mp3)",
     R"(http://x/a&b%E4%B8%AD\c"d%C3%A9.mp3)"},
    {"Empty", "", ""},
    {"NoEscapes", "http://x/a.mp3", "http://x/a.mp3"},
    {"SimpleEscapes", R"(\/\\\")", R"(/\")"},
    {"ShortEscapes", R"(\b\f\n\r\t)", "%08%0C%0A%0D%09"},
    {"PrintableUnitsAreCharacters", R"(\u0020\u0041\u007e\u0025\u0022\u005c)", R"( A~%"\)"},
    {"ControlUnitsAreEscaped", R"(\u000a\u0000\u001f\u007f)", "%0A%00%1F%7F"},
    {"TwoByteUtf8", R"(\u0080\u00e9\u07ff)", "%C2%80%C3%A9%DF%BF"},
    {"ThreeByteUtf8", R"(\u0800\u4e2d\uffff)", "%E0%A0%80%E4%B8%AD%EF%BF%BF"},
    {"UpperCaseHexDigits", R"(\u4E2D\u00C9)", "%E4%B8%AD%C3%89"},
    {"SurrogatePairJoined", R"(\ud83d\ude00)", "%F0%9F%98%80"},
    {"SurrogatePairEnds", R"(\uD800\uDC00\uDBFF\uDFFF)", "%F0%90%80%80%F4%8F%BF%BF"},
    {"HighSurrogateAloneStays", R"(a\ud83db)", R"(a\ud83db)"},
    {"HighSurrogateAtTheEndStays", R"(a\ud83d)", R"(a\ud83d)"},
    {"HighSurrogateBeforeAnotherUnitStays", R"(\ud83d\u0041)", R"(\ud83dA)"},
    {"HighSurrogateBeforeAPairStays", R"(\ud83d\ud83d\ude00)", R"(\ud83d%F0%9F%98%80)"},
    {"LowSurrogateAloneStays", R"(\ude00\u0041)", R"(\ude00A)"},
    {"ShortUnitStays", R"(\u12)", R"(\u12)"},
    {"NonHexUnitStays", R"(\u12G4\u0041)", R"(\u12G4A)"},
    {"UnknownEscapeStays", R"(\x41\a\U0041)", R"(\x41\a\U0041)"},
    {"BackslashAtTheEndStays", R"(a\)", R"(a\)"},
    {"EscapedBackslashStartsNoEscape", R"(\\u0041\\n)", R"(\u0041\n)"},
    {"EscapedBackslashBeforeSlash", R"(a\\/b)", R"(a\/b)"},
    {"RawGbkAndUtf8Stay", "\xD6\xD0-\xE4\xB8\xAD", "\xD6\xD0-\xE4\xB8\xAD"},
    {"TrailByte5CIsNoBackslash", "a" TRAIL_5C "/b" TRAIL_5C "u0041",
     "a" TRAIL_5C "/b" TRAIL_5C "u0041"},
    {"BackslashKeepsADoubleByteCharacter", "\\" TRAIL_5C "/", "\\" TRAIL_5C "/"},
    {"LeadByteAtTheEndStays", "\\/\x81", "/\x81"},
};

INSTANTIATE_TEST_SUITE_P(Cases, JsonStringTest, testing::ValuesIn(kDecodeCases), RowName());

}  // namespace
