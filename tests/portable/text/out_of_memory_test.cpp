// Running out of memory for a result ends the program through the fatal
// report, naming the bytes asked for: the result's length plus one. Linked
// with the failing heap of tests/stand_ins, which refuses large blocks;
// the large arguments are borrowed arrays, so only the result is refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "runtime/text/text_operations.h"
#include "tests/portable/text/text_fixture.h"
#include "tests/stand_ins/failing_heap.h"

namespace {

constexpr std::size_t kBigLength = kFailingHeapLargestBlock;

struct OutOfMemoryCase {
  const char* name;
  std::function<Text(const Text& big)> operation;
  std::size_t resultLength;
};

// Shown as its name in test listings, which stay short and stable.
void PrintTo(const OutOfMemoryCase& row, std::ostream* out) { *out << row.name; }

class OutOfMemoryTest : public testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(OutOfMemoryTest, ReportsBytesAskedForAndExits) {
  const OutOfMemoryCase& c = GetParam();
  auto block = std::make_unique<BorrowedBytes<kBigLength>>(std::string(kBigLength, 'a'));
  Text big = block->text();
  std::string report = "分配 " + std::to_string(c.resultLength + 1) + " 字节内存失败!";
  EXPECT_EXIT(c.operation(big), testing::ExitedWithCode(255), report);
}

const OutOfMemoryCase kOutOfMemoryCases[] = {
    {"MidText", [](const Text& big) { return midText(big, 1, kBigLength); }, kBigLength},
    {"ConcatText", [](const Text& big) { return concatText(big, "x"); }, kBigLength + 1},
    {"ConcatThreeParts", [](const Text& big) { return concatText("x", big, "yz"); },
     kBigLength + 3},
    {"ReplaceSubtext", [](const Text& big) { return replaceSubtext(big, "a", "aa", true); },
     2 * kBigLength},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutOfMemoryTest, testing::ValuesIn(kOutOfMemoryCases), RowName());

}  // namespace
