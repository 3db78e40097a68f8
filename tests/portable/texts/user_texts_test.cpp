// Every text the programs show or write, pinned once as the exact GBK bytes
// that reach the screen, the clipboard and the streams. The end-to-end tests
// take their expected texts from these constants, so a wrong word here
// would pass there; each row also shows the text as it reads.
#include <gtest/gtest.h>

#include <string_view>

#include "app/command/command_texts.h"
#include "app/main_window.h"
#include "lookup/answer_outcome.h"
#include "lookup/batch_texts.h"
#include "lookup/extract_between.h"
#include "runtime/base/fatal_report.h"
#include "runtime/window/message_box.h"

namespace {

struct PinnedText {
  const char* name;
  std::string_view constant;
  std::string_view bytes;
};

const PinnedText kPinnedTexts[] = {
    // BrennicMP3 下载 by Ostrel
    {"MainWindowTitle", kMainWindowTitle, "BrennicMP3 \xCF\xC2\xD4\xD8 by Ostrel"},
    // 信息：
    {"MessageCaption", kMessageCaption, "\xD0\xC5\xCF\xA2\xA3\xBA"},
    // 歌曲不存在
    {"SoundMissing", kSoundMissingText, "\xB8\xE8\xC7\xFA\xB2\xBB\xB4\xE6\xD4\xDA"},
    // 下载地址：
    {"AddressLabel", kAddressLabel, "\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7\xA3\xBA"},
    // \r\n下载地址已经复制到剪贴板！请粘贴到迅雷下载！
    {"CopiedSentence", kCopiedSentence,
     "\r\n\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7\xD2\xD1\xBE\xAD\xB8\xB4\xD6\xC6\xB5\xBD\xBC\xF4\xCC\xF9"
     "\xB0\xE5\xA3\xA1\xC7\xEB\xD5\xB3\xCC\xF9\xB5\xBD\xD1\xB8\xC0\xD7\xCF\xC2\xD4\xD8\xA3\xA1"},
    // \r\n复制到剪贴板失败！请手动复制下载地址。
    {"CopyFailedSentence", kCopyFailedSentence,
     "\r\n\xB8\xB4\xD6\xC6\xB5\xBD\xBC\xF4\xCC\xF9\xB0\xE5\xCA\xA7\xB0\xDC\xA3\xA1\xC7\xEB\xCA\xD6"
     "\xB6\xAF\xB8\xB4\xD6\xC6\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7\xA1\xA3"},
    // 获取失败
    {"ExtractFailed", kExtractFailedText, "\xBB\xF1\xC8\xA1\xCA\xA7\xB0\xDC"},
    // 一次最多查询 50 首歌曲，请分批查询。
    {"TooManyItems", kTooManyItemsText,
     "\xD2\xBB\xB4\xCE\xD7\xEE\xB6\xE0\xB2\xE9\xD1\xAF 50 "
     "\xCA\xD7\xB8\xE8\xC7\xFA\xA3\xAC\xC7\xEB\xB7\xD6\xC5\xFA\xB2\xE9\xD1\xAF\xA1\xA3"},
    // 错误
    {"FatalReportCaption", kFatalReportCaption, "\xB4\xED\xCE\xF3"},
    // brennic-url：未知选项“
    {"UnknownOptionStart", kUnknownOptionStart,
     "brennic-url\xA3\xBA\xCE\xB4\xD6\xAA\xD1\xA1\xCF\xEE\xA1\xB0"},
    // ”，用 --help 查看用法\r\n
    {"UnknownOptionEnd", kUnknownOptionEnd,
     "\xA1\xB1\xA3\xAC\xD3\xC3 --help \xB2\xE9\xBF\xB4\xD3\xC3\xB7\xA8\r\n"},
    // brennic-url：没有要查询的歌曲，用 --help 查看用法\r\n
    {"NoItems", kNoItemsText,
     "brennic-"
     "url\xA3\xBA\xC3\xBB\xD3\xD0\xD2\xAA\xB2\xE9\xD1\xAF\xB5\xC4\xB8\xE8\xC7\xFA\xA3\xAC\xD3\xC3 "
     "--help \xB2\xE9\xBF\xB4\xD3\xC3\xB7\xA8\r\n"},
    // brennic-url：“
    {"NotAnItemStart", kNotAnItemStart, "brennic-url\xA3\xBA\xA1\xB0"},
    // ”不是歌曲ID或分享地址\r\n
    {"NotAnItemEnd", kNotAnItemEnd,
     "\xA1\xB1\xB2\xBB\xCA\xC7\xB8\xE8\xC7\xFAID\xBB\xF2\xB7\xD6\xCF\xED\xB5\xD8\xD6\xB7\r\n"},
    // brennic-url：内存不足\r\n
    {"OutOfMemory", kOutOfMemoryText, "brennic-url\xA3\xBA\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3\r\n"},
};

TEST(UserTextsTest, AreTheirExactBytes) {
  for (const PinnedText& text : kPinnedTexts) {
    EXPECT_EQ(text.constant, text.bytes) << text.name;
  }
}

}  // namespace
