// replaceSubtext: left-to-right, non-overlapping replacement over the same
// character walk as findText, with the match-case flag in its own sense.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/text/text_operations.h"
#include "tests/portable/text/text_fixture.h"

namespace {

struct ReplaceCase {
  const char* name;
  const char* text;
  const char* search;
  const char* replacement;
  bool matchCase;
  const char* expected;
};

// Shown as its name in test listings, which stay short and stable.
void PrintTo(const ReplaceCase& row, std::ostream* out) { *out << row.name; }

class ReplaceSubtextTest : public testing::TestWithParam<ReplaceCase> {
 protected:
  Text replaced(const char* text) const {
    const ReplaceCase& c = GetParam();
    return replaceSubtext(textOf(text), textOf(c.search), textOf(c.replacement), c.matchCase);
  }
};

TEST_P(ReplaceSubtextTest, ReplacesAll) {
  EXPECT_EQ(bytesOf(replaced(GetParam().text)), GetParam().expected);
}

// The same case at every place of a longer text, between bytes that no case
// searches for: where a case falls must not change what it gives.
TEST_P(ReplaceSubtextTest, SameInALongText) {
  const std::string after(80, '~');
  for (std::size_t shift = 0; shift < 64; ++shift) {
    const std::string before(shift, '~');
    EXPECT_EQ(bytesOf(replaced((before + GetParam().text + after).c_str())),
              before + GetParam().expected + after)
        << "after " << shift << " bytes";
  }
}

const ReplaceCase kReplaceCases[] = {
    {"EscapedSlashes", "http:\\/\\/a.b\\/c.mp3", "\\/", "/", true, "http://a.b/c.mp3"},
    {"NonOverlappingFromLeft", "aaa", "aa", "b", true, "ba"},
    {"ReplacementNotSearched", "ab", "a", "aa", true, "aab"},
    {"LongerReplacement", "a.b.c", ".", "--", true, "a--b--c"},
    {"ReplacementOfManyBytes", "a-b-c", "-", "<0123456789ABCDEF>", true,
     "a<0123456789ABCDEF>b<0123456789ABCDEF>c"},
    {"EmptyReplacementRemoves", "a\\/b", "\\/", "", true, "ab"},
    {"EverythingRemoved", "\\/\\/", "\\/", "", true, ""},
    {"TailShorterThanSearchKept", "abcab", "abc", "x", true, "xab"},
    {"NoOccurrence", "abc", "x", "y", true, "abc"},
    {"EmptySearchCopies", "abc", "", "x", true, "abc"},
    {"AbsentSearchCopies", "abc", nullptr, "x", true, "abc"},
    {"EmptyText", "", "a", "x", true, ""},
    {"AbsentReplacementRemoves", "xax", "a", nullptr, true, "xx"},
    // The flag: true compares exactly, false folds A-Z only.
    {"MatchCaseIsExact", "ABab", "ab", "x", true, "ABx"},
    {"NoMatchCaseFolds", "ABab", "ab", "x", false, "xx"},
    {"NoMatchCaseLongSearch", "1 Sound not exist 2 sound NOT exist", "sound not exist", "X", false,
     "1 X 2 X"},
    {"NoMatchCaseNeverFoldsHighBytes", "\xC1\xA1", "\xE1\xA1", "x", false, "\xC1\xA1"},
    // Pairs: a second byte 0x5C is not a backslash.
    {"PairEndingInBackslashKept", "\xB0\\/", "\\/", "/", true, "\xB0\\/"},
    {"EscapeAfterPairReplaced", "\xB0\\\\/", "\\/", "/", true, "\xB0\\/"},
    {"OddRunOfHighBytes",
     "\xB0\xB0\xB0"
     "a\xB0"
     "a",
     "\xB0"
     "a",
     "x", true,
     "\xB0\xB0x"
     "x"},
    // The walk begins again after each match, even after a lone lead byte.
    {"WalkBeginsAgainAfterMatch", "\xB0\xB0\xB0", "\xB0", "x", true, "xxx"},
    // A lead byte with nothing after it is a character of its own.
    {"LoneLeadByteAtEndReplaced", "ab\xB0", "\xB0", "X", true, "abX"},
    {"LoneLeadByteAtEndKept", "ab\xB0", "Q", "X", true, "ab\xB0"},
    // Long runs of matches, long matches near the end and long replacements.
    {"EscapesRunningAcrossChunks",
     "\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/", "\\/", "/", true,
     "////////////////////////"},
    // A long match near the text's end: nothing is read past its end.
    {"LongMatchInTheLastChunk", "--------------------Sound not exist------------------------------",
     "sound not exist", "X", false, "--------------------X------------------------------"},
    {"ReplacementOfMoreThan32Bytes", "a-b", "-", "<0123456789ABCDEF0123456789ABCDEF>", true,
     "a<0123456789ABCDEF0123456789ABCDEF>b"},
    // Folded, the match's own last byte is no copy of the replacement.
    {"FoldedTailReplaced", "xAB", "ab", "b", false, "xb"},
    // A pair's second byte is told from the run's start, however far back.
    {"EscapeAfterEvenRunOfHighBytes",
     "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
     "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\\/",
     "\\/", "/", true,
     "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
     "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0/"},
    {"EscapeAfterOddRunOfHighBytes",
     "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
     "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\\/",
     "\\/", "/", true,
     "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
     "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\\/"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceSubtextTest, testing::ValuesIn(kReplaceCases), RowName());

}  // namespace
