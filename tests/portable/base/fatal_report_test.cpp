// The texts of the fatal report, built without the heap.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runtime/base/fatal_report.h"

namespace {

// Formats into a 1024-byte stack buffer but tells formatFatalReport only `capacity` bytes, so a
// smaller capacity tests cutting; the result is read up to the first NUL.
std::string report(std::string_view message, std::size_t capacity = 1024) {
  char out[1024];
  formatFatalReport(message, out, capacity);
  return out;
}

TEST(FatalReportTest, NamesTheMessageBetweenHeadingAndLineBreak) {
  EXPECT_EQ(report("载入启动窗口失败"), "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n");
}

TEST(FatalReportTest, EmptyMessageLeavesOnlyTheHeading) {
  EXPECT_EQ(report(std::string_view()), "运行时出错!\r\n\r\n");
  EXPECT_EQ(report(""), "运行时出错!\r\n\r\n");
}

TEST(FatalReportTest, CutsToTheBufferAndStillEnds) {
  // Capacity 6 leaves five bytes of the heading plus the terminating NUL; capacity 1 leaves room
  // only for the NUL, giving the empty text.
  EXPECT_EQ(report("载入启动窗口失败", 6), std::string("运行时出错!").substr(0, 5));
  EXPECT_EQ(report("x", 1), "");
}

TEST(OutOfMemoryMessageTest, NamesTheBytesAskedFor) {
  const struct {
    std::size_t bytes;
    const char* expected;
  } cases[] = {
      {1024, "分配 1024 字节内存失败!"},
      {0, "分配 0 字节内存失败!"},
      {1, "分配 1 字节内存失败!"},
      {4294967295u, "分配 4294967295 字节内存失败!"},
  };
  // The byte count appears in plain decimal, from 0 up to 4294967295.
  for (const auto& c : cases) {
    char out[64];
    formatOutOfMemoryMessage(c.bytes, out, sizeof out);
    EXPECT_STREQ(out, c.expected);
  }
}

}  // namespace
