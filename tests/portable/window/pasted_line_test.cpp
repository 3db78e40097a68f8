// What a paste puts into the single-line edit box: every pasted line, one
// blank between two, and a copied line with its break as it always was.
#include <gtest/gtest.h>

#include <string>

#include "runtime/window/pasted_line.h"
#include "tests/portable/text/text_fixture.h"

namespace {

TEST(PastedLineTest, LineBreaksBecomeBlanks) {
  const struct {
    const char* pasted;
    const char* line;  // null: the absent text, the box pastes as it would
  } cases[] = {
      {"1\r\n2\r\n3", "1 2 3"},
      {"1\n2\r3", "1 2 3"},
      {"1\r\n2\r\n", "1 2"},
      {"731685\r\n", "731685"},
      {"731685", "731685"},
      {"\r\n1\n\n2", " 1  2"},
      {"1\n\r2", "1  2"},
      {"1 \t2", "1 \t2"},
      // A double-byte character is kept whole.
      {"歌曲\r\n731685", "歌曲 731685"},
      {"\r\n\r\n", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    Text line = pastedOnOneLine(textOf(c.pasted));
    if (c.line == nullptr) {
      EXPECT_TRUE(line.isAbsent()) << c.pasted;
    } else {
      EXPECT_EQ(bytesOf(line), c.line) << c.pasted;
    }
  }
}

}  // namespace
