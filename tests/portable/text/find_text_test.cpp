// findText: where a search starts, what the empty search text gives, which
// bytes fold, and that a match never begins on the second byte of a pair.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "runtime/text/text_operations.h"
#include "tests/portable/text/text_fixture.h"

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

struct FindCase {
  const char* name;
  const char* text;
  const char* search;
  std::optional<std::int32_t> start;  // empty: the overload without a start
  bool ignoreCase;
  std::int32_t expected;
};

// Shown as its name in test listings, which stay short and stable.
void PrintTo(const FindCase& row, std::ostream* out) { *out << row.name; }

class FindTextTest : public testing::TestWithParam<FindCase> {};

// The first match at or after the start, beginning where a character begins.
TEST_P(FindTextTest, Finds) {
  const FindCase& c = GetParam();
  Text text = textOf(c.text);
  Text search = textOf(c.search);
  std::int32_t found = c.start ? findText(text, search, *c.start, c.ignoreCase)
                               : findText(text, search, c.ignoreCase);
  EXPECT_EQ(found, c.expected);
}

// Bytes of 0x80 and above are written as escapes: "\xB0" begins a pair.
const FindCase kFindCases[] = {
    // Where the search starts.
    {"StartOmitted", "abcabc", "bc", std::nullopt, false, 2},
    {"StartZeroLikeOne", "abcabc", "bc", 0, false, 2},
    {"StartNegativeLikeOne", "abcabc", "bc", -7, false, 2},
    {"StartLowestLikeOne", "abcabc", "bc", kLowest, false, 2},
    {"StartOne", "abcabc", "bc", 1, false, 2},
    {"StartSkipsEarlierOccurrence", "abcabc", "bc", 3, false, 5},
    {"StartAtLastByteFindsLastByte", "abcabc", "c", 6, false, 6},
    {"StartPastEnd", "abcabc", "c", 7, false, -1},
    {"StartHighest", "abcabc", "c", kHighest, false, -1},
    // The empty search text.
    {"EmptySearchGivesOneNotStart", "abcabc", "", 3, false, 1},
    {"EmptySearchStartOmitted", "abcabc", "", std::nullopt, false, 1},
    {"EmptySearchAtLastByte", "abcabc", "", 6, false, 1},
    {"EmptySearchPastEnd", "abc", "", 4, false, -1},
    {"EmptySearchInEmptyText", "", "", std::nullopt, false, -1},
    {"AbsentSearchInAbsentText", nullptr, nullptr, 1, false, -1},
    {"AbsentText", nullptr, "a", std::nullopt, false, -1},
    // Plain matching.
    {"NotFound", "abcabc", "abd", std::nullopt, false, -1},
    {"SearchLongerThanText", "ab", "abc", std::nullopt, false, -1},
    {"MatchEndsAtLastByte", "xxab", "ab", std::nullopt, false, 3},
    {"LongSearchFound", "{\"info\":Sound not exist}", "Sound not exist", 1, false, 9},
    // Letter case.
    {"IgnoreCaseFoldsText", "SOUND NOT EXIST", "sound not exist", 1, true, 1},
    {"IgnoreCaseFoldsSearch", "say hello", "HeLLo", 1, true, 5},
    {"IgnoreCaseShortSearch", "xAb", "ab", 1, true, 2},
    {"IgnoreCaseFoldsZ", "xZ", "z", 1, true, 2},
    {"ExactCaseDoesNotFold", "SOUND NOT EXIST", "sound not exist", 1, false, -1},
    {"ExactCaseShortSearch", "xAb", "ab", 1, false, -1},
    {"AtSignIsNotALetter", "a@b", "`", 1, true, -1},
    {"BracketIsNotALetter", "a[b", "{", 1, true, -1},
    {"HighBytesNeverFold", "\xC1\xA1", "\xE1\xA1", 1, true, -1},
    {"SecondByteOfPairFolds",
     "\xB0"
     "A",
     "\xB0"
     "a",
     1, true, 1},
    // Pairs: a byte of 0x80 or above takes the next byte with it.
    {"BackslashAsSecondByteNotFound", "\xB0\x5C", "\\", 1, false, -1},
    {"BackslashAfterPairFound", "\xB0\x5C\\", "\\", 1, false, 3},
    {"NoMatchFromSecondByte", "\xB0\xB1\xB2", "\xB1\xB2", 1, false, -1},
    {"NoMatchFromSecondByteAfterARejectedOne", "\xB0\xB1\xB2\xB1\xB2", "\xB1\xB2", 1, false, -1},
    {"ByteOf0x80LeadsAPair",
     "\x80"
     "a",
     "a", 1, false, -1},
    {"PairsCountedFromStart", "\xB0\xB1\xB2\xB3", "\xB1\xB2", 2, false, 2},
    {"PairSwallowsAsciiByte",
     "\xB0"
     "abc",
     "bc", 1, false, 3},
    {"SwallowedByteStartsNoMatch",
     "\xB0"
     "abc",
     "abc", 1, false, -1},
    {"OddRunOfHighBytes",
     "\xB0\xB0\xB0\xB0\xB0"
     "a",
     "\xB0"
     "a",
     1, false, 5},
    {"EvenRunOfHighBytes",
     "\xB0\xB0\xB0\xB0"
     "a",
     "\xB0"
     "a",
     1, false, -1},
    {"LongSearchAfterLeadByte", "\xB0Sound not exist", "Sound not exist", 1, true, -1},
    {"LongSearchAfterPair", "\xB0\xB0Sound not exist", "Sound not exist", 1, true, 3},
    {"LeadByteAsLastByteFound", "a\xB0", "\xB0", 1, false, 2},
    // A lead byte pairs only with a byte that can be a trail byte: 0x40 to
    // 0x7E and 0x80 to 0xFE.
    {"QuoteAfterLeadByteFound", "a\x9C\",\"", "\",\"", 1, false, 3},
    {"LongSearchAfterLeadAndQuote", "\xB0\"Sound not exist", "\"sound not exist", 1, true, 2},
    {"DelAfterLeadByteFound", "\xB0\x7F", "\x7F", 1, false, 2},
    {"QuestionMarkAfterLeadByteFound", "\xB0?", "?", 1, false, 2},
    {"FirstTrailByte0x40NotFound", "\xB0@", "@", 1, false, -1},
    {"TrailByte0x7ENotFound", "\xB0~", "~", 1, false, -1},
    {"TrailByte0x80NotFound", "\xB0\x80", "\x80", 1, false, -1},
    {"TrailByte0xFENotFound", "\xB0\xFE", "\xFE", 1, false, -1},
    {"ByteOf0xFFAfterLeadByteFound", "\xB0\xFF", "\xFF", 1, false, 2},
    {"ByteOf0xFFLeadsAPair", "\xFF\xB0", "\xB0", 1, false, -1},
    {"ByteOf0xFFBreaksARun", "\xB0\xFF\xB0\xB0", "\xFF\xB0", 1, false, 2},
    {"ByteOf0xFFLeadsAPairAfterALoneLeadByte",
     "\xB0\xFF\xB0"
     "a",
     "\xB0"
     "a",
     1, false, -1},
    {"LongSearchAfterAPairLedBy0xFF", "\xB0\xFF\xB0\xB1\xB2\xB3\xB4", "\xB1\xB2\xB3\xB4", 1, false,
     4},
    {"LongSearchNotFromSecondByteOfAPairLedBy0xFF", "\xB0\xFF\xB0\xB1\xB2\xB3\xB4",
     "\xB0\xB1\xB2\xB3", 1, false, -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, FindTextTest, testing::ValuesIn(kFindCases), RowName());

// A search text longer than the part of it that drives the skipping.
TEST(FindTextTest, SearchTextOfHundredsOfBytes) {
  const std::string run(300, 'a');
  const Text text = textOf(("\xB0" + std::string(400, 'a') + "b" + run + "c").c_str());
  EXPECT_EQ(findText(text, textOf(("b" + run).c_str()), false), 402);
  EXPECT_EQ(findText(text, textOf(("B" + std::string(300, 'A')).c_str()), true), 402);
  EXPECT_EQ(findText(text, textOf(("b" + run + "a").c_str()), false), -1);
  EXPECT_EQ(findText(text, textOf((run + "c").c_str()), false), 403);
}

}  // namespace
