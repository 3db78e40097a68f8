// A console program's lines, run under more than one system locale (see
// CMakeLists.txt): to a console, the GBK text's characters exactly, through
// the console seam; to a pipe, the GBK bytes on a system of code page 936
// and UTF-8 elsewhere, or UTF-8 when asked for.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/command/command_texts.h"
#include "runtime/console/standard_streams.h"
#include "tests/stand_ins/recording_console.h"

namespace {

std::wstring fromGbk(const std::string& bytes) {
  std::wstring wide(bytes.size() + 1, L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(936, 0, bytes.data(),
                                                           static_cast<int>(bytes.size()), &wide[0],
                                                           static_cast<int>(wide.size()))));
  return wide;
}

std::string toUtf8(const std::wstring& wide) {
  std::string bytes(3 * wide.size() + 1, '\0');
  bytes.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0],
                          static_cast<int>(bytes.size()), nullptr, nullptr)));
  return bytes;
}

// 夜曲 many times over: more than one piece of the console's conversion,
// each cut between two characters.
std::string longGbkLine() {
  std::string line;
  for (int i = 0; i < 700; ++i) line += "\xD2\xB9\xC7\xFA";
  return line + "\r\n";
}

TEST(ConsoleLinesTest, AreTheTextsCharactersOnAnySystem) {
  const std::string texts[] = {kUsageText, kOutOfMemoryText, longGbkLine(), "731685\r\n"};
  pretendConsoles(true);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    ASSERT_TRUE(writeStandard(StandardStream::Error, text));
    EXPECT_EQ(takeConsoleWritten(), fromGbk(text));
  }
  pretendConsoles(false);
}

// Standard output into a pipe while it lives; what came through, at its end.
class PipedOutput {
 public:
  PipedOutput() : before_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    CreatePipe(&read_, &write_, nullptr, 1 << 16);
    SetStdHandle(STD_OUTPUT_HANDLE, write_);
  }
  std::string finish() {
    SetStdHandle(STD_OUTPUT_HANDLE, before_);
    CloseHandle(write_);
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(read_, buffer, sizeof buffer, &read, nullptr) && read > 0)
      bytes.append(buffer, read);
    CloseHandle(read_);
    return bytes;
  }

 private:
  HANDLE before_;
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
};

TEST(PipedLinesTest, AreGbkOnlyWhereTheSystemReadsGbk) {
  const std::string line = kUnknownOptionStart + std::string("\xD2\xB9") + kUnknownOptionEnd;
  const bool gbkSystem = GetACP() == 936;
  EXPECT_EQ(systemStreamEncoding(), gbkSystem ? StreamEncoding::Gbk : StreamEncoding::Utf8);
  const struct {
    StreamEncoding encoding;
    std::string text;
    std::string bytes;
  } cases[] = {
      {systemStreamEncoding(), line, gbkSystem ? line : toUtf8(fromGbk(line))},
      {StreamEncoding::Utf8, line, toUtf8(fromGbk(line))},
      {StreamEncoding::Utf8, longGbkLine(), toUtf8(fromGbk(longGbkLine()))},
  };
  for (const auto& c : cases) {
    setStreamEncoding(c.encoding);
    PipedOutput piped;
    ASSERT_TRUE(writeStandard(StandardStream::Output, c.text));
    EXPECT_EQ(piped.finish(), c.bytes);
  }
  setStreamEncoding(systemStreamEncoding());
}

}  // namespace
