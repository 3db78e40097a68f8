// findJsonSource: the raw string of the answer's member named source, in
// every layout a JSON writer gives, and in the layout the service has always
// used with whatever text surrounds it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "lookup/json_source.h"
#include "tests/portable/text/text_fixture.h"

namespace {

// 乗 in GBK: its second byte is 0x5C, a backslash only to a byte-wise reader.
#define TRAIL_5C "\x81\x5C"
// A GBK character whose second byte is 0x7B, a "{" only to a byte-wise reader.
#define TRAIL_7B "\x81\x7B"

// The name is all PrintTo shows, so each instantiated test is labelled by its row name rather than
// by the answer text.
struct SourceCase {
  const char* name;
  const char* answer;
  const char* raw;  // the string's content as the answer has it; null for none
};

void PrintTo(const SourceCase& row, std::ostream* out) { *out << row.name; }

class JsonSourceTest : public testing::TestWithParam<SourceCase> {};

// Each row runs findJsonSource on the whole answer; a found string must match raw exactly, escapes
// still as written, and must lie within the answer's own bytes.
TEST_P(JsonSourceTest, FindsTheSourceString) {
  const SourceCase& c = GetParam();
  const Text answer = textOf(c.answer);
  // The result is a view, so the answer is kept in a named Text that outlives every use of found.
  const std::optional<std::string_view> found = findJsonSource(answer);
  if (c.raw == nullptr) {
    // The streamed message is evaluated only when the check fails, that is when found holds a
    // value, so *found never reads an empty optional.
    EXPECT_FALSE(found.has_value()) << *found;
  } else {
    // ASSERT rather than EXPECT, so the dereferences below never run on an empty result.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, c.raw);
    // A view into the answer itself: nothing is copied.
    EXPECT_GE(found->data(), answer.bytes());
    EXPECT_LE(found->data() + found->size(), answer.bytes() + answer.length());
  }
}

// Rows where source is present: nested or not, first, middle, last or only member, any mix of
// blank, tab, CR and LF around the colon, and the name matched without regard to case.
const SourceCase kLayouts[] = {
    {"ServicesOwnLayout", R"({"id":1,"source":"http:\/\/x\/a.mp3","size":"4096"})",
     R"(http:\/\/x\/a.mp3)"},
    {"LastMemberNested",
     R"({"code":0,"data":{"id":5,"source":"http:\/\/cdn.example.com\/s\/5.mp3"}})",
     R"(http:\/\/cdn.example.com\/s\/5.mp3)"},
    {"LastMemberOfTheTopObject", R"({"id":1,"source":"a"})", "a"},
    {"FirstMember", R"({"source":"a","id":1})", "a"},
    {"OnlyMember", R"({"source":"a"})", "a"},
    {"FirstMemberNested", R"({"data":{"source":"a","id":1}})", "a"},
    {"MiddleMemberNestedInAnArray", R"({"list":[{"id":1,"source":"a","n":2}]})", "a"},
    {"Indented", "{\n  \"id\": 1,\n  \"source\": \"a\",\n  \"size\": 4096\n}", "a"},
    {"EveryBlankAroundTheColon", "{\"id\":1 ,\r\n\t \"source\" \t\r\n: \r\n\t\"a\"\r\n}", "a"},
    {"BlankOnlyBeforeTheColon", R"({"source" :"a"})", "a"},
    {"BlankOnlyAfterTheColon", R"({"id":1,"source": "a"})", "a"},
    {"NameInAnyCase", R"({"id":1,"SoUrCe":"a"})", "a"},
    {"EmptyString", R"({"id":1,"source":"","a":"b"})", ""},
};
INSTANTIATE_TEST_SUITE_P(Layouts, JsonSourceTest, testing::ValuesIn(kLayouts), RowName());

// Rows that must give nothing: the name must be exactly source as a member name inside an object,
// its value a string, and the string must close with an unescaped quote before the answer ends.
const SourceCase kNoSource[] = {
    {"NoSourceAtAll", R"({"id":1,"url":"a","b":"c"})", nullptr},
    {"Empty", "", nullptr},
    {"NameThatEndsInSource", R"({"id":1,"resource":"a","b":"c"})", nullptr},
    {"NameThatBeginsWithSource", R"({"id":1,"sourceUrl":"a","b":"c"})", nullptr},
    {"SourceAsAValue", R"({"kind":"source","url":"a"})", nullptr},
    {"SourceAsAValueInAnArray", R"({"kinds":["x","source"],"url":"a"})", nullptr},
    {"SourceInsideAnotherString", R"({"title":"say \"source\":\"a\"","b":"c"})", nullptr},
    {"SourceWithoutAnObject", R"("source":"a")", nullptr},
    {"NullValue", R"({"id":1,"source":null,"b":"c"})", nullptr},
    {"NumberValue", R"({"id":1,"source":5,"b":"c"})", nullptr},
    {"ObjectValue", R"({"id":1,"source":{"url":"a"},"b":"c"})", nullptr},
    {"ArrayValue", R"({"id":1,"source":["a"],"b":"c"})", nullptr},
    {"NoColon", R"({"id":1,"source" "a","b":"c"})", nullptr},
    {"StringThatNeverEnds", R"({"id":1,"source":"http:\/\/x\/a.mp3)", nullptr},
    {"StringEndingInAnEscapedQuote", R"({"id":1,"source":"a\")", nullptr},
    {"NameAtTheVeryEnd", R"({"id":1,"source")", nullptr},
};
INSTANTIATE_TEST_SUITE_P(NoSource, JsonSourceTest, testing::ValuesIn(kNoSource), RowName());

// The first string-valued source wins, except that one in the service's layout, source between a
// comma and a following member, is taken over an earlier match in any other layout; a null source
// is passed over and the search goes on.
const SourceCase kSeveral[] = {
    {"FirstOfTwoInTheServicesLayout", R"({"id":1,"source":"a","b":{"c":2,"source":"b","d":"e"}})",
     "a"},
    {"FirstOfTwoInOtherLayouts", R"({"data":{"source":"a"},"more":{"source" : "b"}})", "a"},
    // An answer that gave an address before still gives the same one.
    {"ServicesLayoutBeforeAnEarlierOther",
     R"({"data":{"source":"a"},"more":{"id":1,"source":"b","c":"d"}})", "b"},
    {"StringAfterANullOne", R"({"a":{"source":null},"b":{"source":"x"}})", "x"},
    {"SourceAfterResource", R"({"resource":"a","source":"b"})", "b"},
    {"SourceAfterAValueSource", R"({"kind":"source","source":"b"})", "b"},
};
INSTANTIATE_TEST_SUITE_P(Several, JsonSourceTest, testing::ValuesIn(kSeveral), RowName());

// The string ends at the first quote no backslash escapes; a 0x5C that is the second byte of a
// double-byte character escapes nothing, while a backslash before a lead byte covers that whole
// character.
const SourceCase kStringEnds[] = {
    {"EscapedQuoteStays", R"({"id":1,"source":"a\"b","c":"d"})", R"(a\"b)"},
    {"EscapedQuoteBeforeACommaStays", R"({"id":1,"source":"a\",","b":"c"})", R"(a\",)"},
    {"EscapedBackslashBeforeTheQuote", R"({"id":1,"source":"a\\","c":"d"})", R"(a\\)"},
    {"TextAfterTheStringIsNotLookedAt", "{\"id\":1,\"source\":\"ab\"\r\n,\"c\":\"d\"}", "ab"},
    {"TrailByte5CBeforeTheQuoteEscapesNothing",
     "{\"id\":1,\"source\":\"a" TRAIL_5C "\",\"c\":\"d\"}", "a" TRAIL_5C},
    {"BackslashEscapesADoubleByteCharacter",
     "{\"id\":1,\"source\":\"a\\" TRAIL_5C "\",\"c\":\"d\"}", "a\\" TRAIL_5C},
    {"Utf8BeforeTheQuote", "{\"source\":\"\xE5\xA4\x9C\"}", "\xE5\xA4\x9C"},
    {"LeadByteBeforeTheQuote", "{\"source\":\"a\x9C\"}", "a\x9C"},
    {"GbkInTheString", "{\"title\":\"\xD2\xB9\xC7\xFA\",\"source\":\"\xD6\xD0\"}", "\xD6\xD0"},
};
INSTANTIATE_TEST_SUITE_P(StringEnds, JsonSourceTest, testing::ValuesIn(kStringEnds), RowName());

// The object may sit inside other text; LeadByteBeforeTheComma has no brace at all yet gives a, so
// the service layout is found without an enclosing object and a comma after a lead byte still
// counts.
const SourceCase kAround[] = {
    {"InsideACallback", R"(cb({"id":1,"source":"a","b":"c"});)", "a"},
    {"AfterAnUnmatchedQuote", R"(he said "{"id":1,"source":"a","b":"c"})", "a"},
    {"InsideAPage", R"(<pre>{"id":1,"source":"a","b":"c"}</pre>)", "a"},
    {"LeadByteBeforeTheComma", "\x81,\"source\":\"a\",\"b\":\"c\"", "a"},
    {"BraceAsASecondByteOpensNothing", TRAIL_7B "\"source\":\"a\"}", nullptr},
    {"BraceAfterADoubleByteCharacter", "\x81\x81{\"source\":\"a\"}", "a"},
};
INSTANTIATE_TEST_SUITE_P(Around, JsonSourceTest, testing::ValuesIn(kAround), RowName());

}  // namespace
