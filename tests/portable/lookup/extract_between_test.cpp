// extractBetween: the bytes strictly between the first left marker at or
// after the start and the first right marker after it, or the borrowed
// failure text when either marker is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "lookup/extract_between.h"
#include "tests/portable/text/text_fixture.h"

namespace {

struct ExtractCase {
  const char* name;
  const char* source;
  const char* left;
  const char* right;
  std::int32_t start;
  const char* expected;  // null: the failure text
};

// Shown as its name in test listings, which stay short and stable.
void PrintTo(const ExtractCase& row, std::ostream* out) { *out << row.name; }

class ExtractBetweenTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetweenTest, CutsBetweenMarkers) {
  const ExtractCase& c = GetParam();
  Text result = extractBetween(textOf(c.source), textOf(c.left), textOf(c.right), c.start);
  if (c.expected == nullptr) {
    // The literal itself, borrowed: never a heap copy of it.
    EXPECT_EQ(result.bytes(), static_cast<const char*>(kExtractFailedText));
    EXPECT_FALSE(result.isOwned());
  } else {
    EXPECT_EQ(bytesOf(result), c.expected);
  }
}

const ExtractCase kExtractCases[] = {
    {"DownloadAddress", "{\"id\":7,\"source\":\"http:\\/\\/a.b\\/c.mp3\",\"size\":2}",
     ",\"source\":\"", "\",\"", 1, "http:\\/\\/a.b\\/c.mp3"},
    {"MiddleKeptByteForByte", "[ \xD6\xD0 ]", "[", "]", 1, " \xD6\xD0 "},
    {"AdjacentMarkersGiveEmpty", "a[]b", "[", "]", 1, ""},
    {"LeftMissing", "abc", "[", "]", 1, nullptr},
    {"RightMissing", "a[bc", "[", "]", 1, nullptr},
    {"LeftAtVeryEnd", "ab[", "[", "]", 1, nullptr},
    {"LeftAtVeryEndEmptyRight", "ab[", "[", "", 1, nullptr},
    {"StartZeroLikeOne", "[x]", "[", "]", 0, "x"},
    {"StartNegativeLikeOne", "[x]", "[", "]", -5, "x"},
    {"StartSkipsEarlierLeft", "[a][b]", "[", "]", 2, "b"},
    {"StartPastEnd", "[x]", "[", "]", 4, nullptr},
    {"RightBeforeLeftIgnored", "]x[y]", "[", "]", 1, "y"},
    {"FirstRightAfterLeftEnds", "[ab]cd]", "[", "]", 1, "ab"},
    {"RightFarAway", "[ab-------------------------------------------------]", "[", "]", 1,
     "ab-------------------------------------------------"},
    {"SameMarkerBothSides", "say \"hi\" now", "\"", "\"", 1, "hi"},
    {"RightNotFoundInsideLeft", "<b>x b>", "<b>", "b>", 1, "x "},
    {"MarkersIgnoreCase", "<A>x</A>", "<a>", "</a>", 1, "x"},
    {"MarkerNotOnSecondByte", "\xB0[x]", "[", "]", 1, nullptr},
    {"MarkerAfterPair", "\xB0\xB0[x]", "[", "]", 1, "x"},
    {"MarkerAfterLeadByteWithoutTrail", "\"x\x9C\"", "\"", "\"", 1, "x\x9C"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExtractBetweenTest, testing::ValuesIn(kExtractCases), RowName());

}  // namespace
