// An answer of any size settles without ending the program: whichever step
// cannot have the memory for the text it makes (the source string's bytes,
// the decoded address), the outcome
// is NoAddress with the failure text. Over the failing heap of
// tests/stand_ins; a fatal report would end the test program.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "lookup/answer_outcome.h"
#include "lookup/extract_between.h"
#include "tests/portable/text/text_fixture.h"
#include "tests/stand_ins/failing_heap.h"

namespace {

constexpr std::size_t kLimit = kFailingHeapLargestBlock;

class AnswerMemoryTest : public testing::Test {
 protected:
  void TearDown() override { failingHeapServeAsUsual(); }
};

std::string answerWith(const std::string& address) {
  return R"({"id":1,"source":")" + address + R"(","size":"4096"})";
}

TEST_F(AnswerMemoryTest, EachStepWithoutMemoryLeavesNoAddress) {
  // The steps take one block each, in order, so serving only the first
  // `served` blocks refuses the step after them. The second answer's source
  // is the last member of its object.
  const std::string answers[] = {
      answerWith(R"(http:\/\/x\/a.mp3)"),
      R"({"sound":{"id":1,"source":"http:\/\/x\/a.mp3"},"user":{"name":"n","a":"b"}})",
  };
  for (const std::string& answer : answers) {
    for (std::size_t served = 0; served <= 2; ++served) {
      auto bytes = std::make_unique<BorrowedBytes<256>>(answer);
      Text result = bytes->text();
      failingHeapServeOnlyNext(served);
      const AnswerOutcome outcome = settleAnswer(result);
      failingHeapServeAsUsual();
      if (served < 2) {
        EXPECT_EQ(outcome, AnswerOutcome::NoAddress) << served << " blocks served: " << answer;
        EXPECT_EQ(bytesOf(result), kExtractFailedText) << served << " blocks served: " << answer;
      } else {
        EXPECT_EQ(outcome, AnswerOutcome::Address) << answer;
        EXPECT_EQ(bytesOf(result), "http://x/a.mp3") << answer;
      }
    }
  }
}

TEST_F(AnswerMemoryTest, ExtractBetweenWithoutMemoryGivesTheFailureText) {
  auto bytes = std::make_unique<BorrowedBytes<kLimit + 2>>("[" + std::string(kLimit, 'a') + "]");
  Text between = extractBetween(bytes->text(), "[", "]", 1);
  EXPECT_EQ(between.bytes(), static_cast<const char*>(kExtractFailedText));
}

struct LargeAnswerCase {
  const char* name;
  std::string address;  // as the answer's string has it
  AnswerOutcome outcome;
};

void PrintTo(const LargeAnswerCase& row, std::ostream* out) { *out << row.name; }

class LargeAnswerTest : public AnswerMemoryTest,
                        public testing::WithParamInterface<LargeAnswerCase> {};

// Settled without the fatal report, whatever the memory left.
TEST_P(LargeAnswerTest, Settles) {
  const LargeAnswerCase& c = GetParam();
  auto bytes = std::make_unique<BorrowedBytes<3 * kLimit>>(answerWith(c.address));
  Text result = bytes->text();
  ASSERT_GT(result.length(), static_cast<std::int32_t>(c.address.size()));
  EXPECT_EQ(settleAnswer(result), c.outcome);
  if (c.outcome == AnswerOutcome::NoAddress) {
    EXPECT_EQ(bytesOf(result), kExtractFailedText);
  }
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

const LargeAnswerCase kLargeAnswerCases[] = {
    {"AddressLargerThanTheHeapServes", std::string(2 * kLimit, 'a'), AnswerOutcome::NoAddress},
    // 6 bytes of each escape decode to 9: the string fits, the decoded address not.
    {"DecodedAddressLargerThanTheHeapServes", repeated(R"(\u4e2d)", kLimit / 8),
     AnswerOutcome::NoAddress},
    {"AddressJustWithinTheHeap", std::string(kLimit - 1, 'a'), AnswerOutcome::Address},
};

INSTANTIATE_TEST_SUITE_P(Cases, LargeAnswerTest, testing::ValuesIn(kLargeAnswerCases), RowName());

}  // namespace
