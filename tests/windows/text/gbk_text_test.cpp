// The conversions between the program's GBK texts and the system's UTF-16,
// run under more than one system locale (see CMakeLists.txt): every text
// the programs show decodes to its characters and back to its bytes, and a
// typed text of every kind becomes the bytes a Simplified Chinese system
// has always sent.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "app/command/command_texts.h"
#include "app/main_window.h"
#include "lookup/answer_outcome.h"
#include "lookup/batch_texts.h"
#include "lookup/extract_between.h"
#include "runtime/base/fatal_report.h"
#include "runtime/text/gbk_text.h"
#include "runtime/window/message_box.h"
#include "tests/shared/row_name.h"

namespace {

std::u16string decoded(std::string_view bytes) {
  std::u16string units(bytes.size(), u'\0');
  units.resize(static_cast<std::size_t>(
      gbkToUtf16(bytes, &units[0], static_cast<std::int32_t>(units.size()))));
  return units;
}

std::string encoded(const std::u16string& units) {
  const Text text = gbkTextOf(reinterpret_cast<const wchar_t*>(units.data()),
                              static_cast<std::int32_t>(units.size()));
  return std::string(text.view());
}

struct ShownText {
  const char* name;
  std::string_view gbk;
  std::u16string_view characters;
};

// The texts of the window, its menu, its boxes and brennic-url; the pieces
// that only .cpp files hold are spelled here as they are there.
const ShownText kShownTexts[] = {
    {"MainWindowTitle", kMainWindowTitle, u"BrennicMP3 下载 by Ostrel"},
    {"Label", "歌曲ID：", u"歌曲ID："},
    {"HintButton", "说明", u"说明"},
    {"DownloadButton", "下载", u"下载"},
    {"CopyCommand", "复制下载地址(&C)", u"复制下载地址(&C)"},
    {"SaveCommand", "保存到「下载」文件夹(&S)\tCtrl+S", u"保存到「下载」文件夹(&S)\tCtrl+S"},
    {"HintInstruction", "\r\n把后面的数字 填到编辑框 按下载即可！",
     u"\r\n把后面的数字 填到编辑框 按下载即可！"},
    {"MessageCaption", kMessageCaption, u"信息："},
    {"SoundMissing", kSoundMissingText, u"歌曲不存在"},
    {"AddressLabel", kAddressLabel, u"下载地址："},
    {"CopiedSentence", kCopiedSentence, u"\r\n下载地址已经复制到剪贴板！请粘贴到迅雷下载！"},
    {"CopyFailedSentence", kCopyFailedSentence, u"\r\n复制到剪贴板失败！请手动复制下载地址。"},
    {"ExtractFailed", kExtractFailedText, u"获取失败"},
    {"TooManyItems", kTooManyItemsText, u"一次最多查询 50 首歌曲，请分批查询。"},
    {"ListCount", "下载地址（3/10）：", u"下载地址（3/10）："},
    {"ListRest", "……另有 5 首", u"……另有 5 首"},
    {"Saved", "已保存到：", u"已保存到："},
    {"SaveFailed", "保存失败：磁盘空间不足", u"保存失败：磁盘空间不足"},
    {"PartFileLeft", "文件被其他程序占用，已下载的文件留作 ",
     u"文件被其他程序占用，已下载的文件留作 "},
    {"FatalReportCaption", kFatalReportCaption, u"错误"},
    {"FatalHeading", "运行时出错!\r\n\r\n错误信息：", u"运行时出错!\r\n\r\n错误信息："},
    {"OutOfMemory", "分配 64 字节内存失败!", u"分配 64 字节内存失败!"},
    {"StartWindowMissing", "载入启动窗口失败", u"载入启动窗口失败"},
    {"UnknownOption", kUnknownOptionStart, u"brennic-url：未知选项“"},
    {"NotAnItemEnd", kNotAnItemEnd, u"”不是歌曲ID或分享地址\r\n"},
    {"CommandOutOfMemory", kOutOfMemoryText, u"brennic-url：内存不足\r\n"},
};

class ShownTextTest : public testing::TestWithParam<ShownText> {};

TEST_P(ShownTextTest, DecodesToItsCharactersAndBack) {
  const ShownText& text = GetParam();
  EXPECT_EQ(decoded(text.gbk), text.characters);
  EXPECT_EQ(encoded(decoded(text.gbk)), text.gbk);
}

INSTANTIATE_TEST_SUITE_P(Texts, ShownTextTest, testing::ValuesIn(kShownTexts), RowName());

// The whole help, the largest text, character for character through its
// bytes: nothing in it is lost to a default character.
TEST(ShownTextTest, TheHelpRoundTrips) {
  const std::u16string help = decoded(kUsageText);
  EXPECT_EQ(help.find(u'?'), std::u16string::npos);
  EXPECT_EQ(encoded(help), kUsageText);
}

struct TypedText {
  const char* name;
  std::u16string_view typed;
  std::string_view bytes;  // as a Simplified Chinese system has always sent them
};

const TypedText kTypedTexts[] = {
    {"Number", u"731685", "731685"},
    {"ShareAddress", u"https://www.example.com/sound/731685?from=app#x",
     "https://www.example.com/sound/731685?from=app#x"},
    {"ListWithFullWidthSeparators", u"1，2；3、4\u30005",
     "1\xA3\xAC"
     "2\xA3\xBB"
     "3\xA1\xA2"
     "4\xA1\xA1"
     "5"},
    {"ChineseAsTyped", u"夜曲", "\xD2\xB9\xC7\xFA"},
    {"TraditionalCharacter", u"夜麯",
     "\xD2\xB9\xFC"
     "D"},
    {"FullWidthDigits", u"１２３", "\xA3\xB1\xA3\xB2\xA3\xB3"},
    {"HangulGbkLacks", u"한글", "??"},
    {"EuroSign", u"€1",
     "\x80"
     "1"},
    {"Empty", u"", ""},
};

class TypedTextTest : public testing::TestWithParam<TypedText> {};

TEST_P(TypedTextTest, BecomesTheBytesOfASimplifiedChineseSystem) {
  EXPECT_EQ(encoded(std::u16string(GetParam().typed)), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedTextTest, testing::ValuesIn(kTypedTexts), RowName());

// A room too small keeps whole characters, and a short text on the stack
// is cut the same way.
TEST(GbkToUtf16Test, KeepsWholeCharactersWithinItsRoom) {
  char16_t out[4] = {};
  EXPECT_EQ(gbkToUtf16("\xD2\xB9\xC7\xFA"
                       "1",
                       out, 2),
            2);
  EXPECT_EQ(std::u16string(out, 2), u"夜曲");
  EXPECT_EQ(gbkToUtf16("", out, 4), 0);
  const ShortWideText<3> cut(
      "\xD2\xB9\xC7\xFA"
      "1");
  EXPECT_EQ(std::wstring(cut.units()), L"\u591C\u66F2");
  const WideText whole("a\xD2\xB9");
  EXPECT_EQ(std::wstring(whole.units()), L"a\u591C");
}

}  // namespace
