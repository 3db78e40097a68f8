// A lookup of many items: what each answer comes to, and the message, the
// clipboard's text and the title's progress made from them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lookup/batch_texts.h"
#ifdef _WIN32
#include "runtime/text/gbk_text.h"
#endif
#include "tests/portable/lookup/batch_fixture.h"
#include "tests/portable/text/text_fixture.h"

namespace {

constexpr char kHeadOf3[] = "下载地址（1/3）：";

struct MessageCase {
  const char* name;
  std::string typed;
  std::vector<const std::string*> answers;
  std::string message;    // with the copied sentence
  std::string clipboard;  // empty: nothing to copy
};

void PrintTo(const MessageCase& row, std::ostream* out) { *out << row.name; }

class BatchTextsTest : public testing::TestWithParam<MessageCase> {};

TEST_P(BatchTextsTest, ShowsEachItemAndCopies) {
  const MessageCase& c = GetParam();
  const Batch batch(c.typed, c.answers);
  EXPECT_EQ(bytesOf(batchMessage(batch.results, kCopiedSentence)), c.message);
  const Text clipboard = batchClipboardText(batch.results);
  EXPECT_EQ(bytesOf(clipboard), c.clipboard);
  EXPECT_EQ(clipboard.isAbsent(), c.clipboard.empty());
}

const std::string kA = addressAnswer(R"(http:\/\/x\/a.mp3)");
const std::string kB = addressAnswer(R"(http:\/\/x\/b.mp3)");

// The numbers from 1 to `count` as typed, one a line.
std::string typedNumbers(int count) {
  std::string typed;
  for (int n = 1; n <= count; ++n) typed += std::to_string(n) + "\r\n";
  return typed;
}

// The lines "\r\n<n>：<word>" from 1 to `last`.
std::string numberLines(int last, const std::string& word) {
  std::string lines;
  for (int n = 1; n <= last; ++n) lines += "\r\n" + std::to_string(n) + "：" + word;
  return lines;
}

std::vector<const std::string*> times(const std::string* answer, int count) {
  return std::vector<const std::string*>(static_cast<std::size_t>(count), answer);
}

const MessageCase kMessageCases[] = {
    {"EachOutcome",
     "1 2 3",
     {&kA, &kMissingAnswer, &kNoAddressAnswer},
     std::string(kHeadOf3) + "\r\nhttp://x/a.mp3\r\n2：歌曲不存在\r\n3：获取失败" + kCopiedSentence,
     "http://x/a.mp3"},
    {"FailedFetch",
     "1 2 3",
     {&kA, kNoBody},
     std::string(kHeadOf3) + "\r\nhttp://x/a.mp3\r\n2：获取失败\r\n3：获取失败" + kCopiedSentence,
     "http://x/a.mp3"},
    {"AddressesJoinedByLineBreaks",
     "1 2 3",
     {&kA, &kMissingAnswer, &kB},
     std::string("下载地址（2/3）：\r\nhttp://x/a.mp3\r\n2：歌曲不存在\r\nhttp://x/b.mp3") +
         kCopiedSentence,
     "http://x/a.mp3\r\nhttp://x/b.mp3"},
    {"NothingFoundHasNoSentence",
     "1 2",
     {&kMissingAnswer, kNoBody},
     "下载地址（0/2）：\r\n1：歌曲不存在\r\n2：获取失败",
     ""},
    {"ShareAddressShownByItsNumber",
     "http://example.com/sound/7?x=1 8",
     {&kMissingAnswer, &kMissingAnswer},
     "下载地址（0/2）：\r\n7：歌曲不存在\r\n8：歌曲不存在",
     ""},
    {"TwentyLinesShownWhole", typedNumbers(20), times(&kMissingAnswer, 20),
     "下载地址（0/20）：" + numberLines(20, "歌曲不存在"), ""},
    {"OneMoreThanTwentyLines", typedNumbers(21), times(&kMissingAnswer, 21),
     "下载地址（0/21）：" + numberLines(20, "歌曲不存在") + "\r\n……另有 1 首", ""},
    {"FiftyItems", typedNumbers(50), times(&kA, 50),
     "下载地址（50/50）：" +
         [] {
           std::string lines;
           for (int i = 0; i < 20; ++i) lines += "\r\nhttp://x/a.mp3";
           return lines;
         }() +
         "\r\n……另有 30 首" + kCopiedSentence,
     [] {
       std::string all = "http://x/a.mp3";
       for (int i = 1; i < 50; ++i) all += "\r\nhttp://x/a.mp3";
       return all;
     }()},
};

INSTANTIATE_TEST_SUITE_P(Cases, BatchTextsTest, testing::ValuesIn(kMessageCases), RowName());

TEST(BatchMessageTest, TakesTheCopyFailedSentence) {
  const Batch batch("1 2", {&kA, &kMissingAnswer});
  EXPECT_EQ(
      bytesOf(batchMessage(batch.results, kCopyFailedSentence)),
      std::string("下载地址（1/2）：\r\nhttp://x/a.mp3\r\n2：歌曲不存在") + kCopyFailedSentence);
}

// The addresses are on no clipboard: the message keeps every one of them.
TEST(BatchMessageTest, ListsEveryLineWhenTheCopyFailed) {
  std::vector<const std::string*> answers = times(&kA, 50);
  answers[49] = &kMissingAnswer;
  const Batch batch(typedNumbers(50), answers);
  std::string lines;
  for (int i = 0; i < 49; ++i) lines += "\r\nhttp://x/a.mp3";
  EXPECT_EQ(bytesOf(batchMessage(batch.results, kCopyFailedSentence)),
            "下载地址（49/50）：" + lines + "\r\n50：歌曲不存在" + kCopyFailedSentence);
}

TEST(ProgressTitleTest, FollowsTheTitle) {
  EXPECT_EQ(bytesOf(progressTitle("BrennicMP3 下载 by Ostrel", 3, 10)),
            "BrennicMP3 下载 by Ostrel（3/10）");
  EXPECT_EQ(bytesOf(progressTitle("t", 50, 50)), "t（50/50）");
}

// The line a script gets for each item: as the message lists it, or tabbed,
// always ended by CRLF; the number is the item's whatever the address.
TEST(ItemLineTest, GivesEachOutcomesLine) {
  const Text address = textOf("http://x/a.mp3");
  const struct {
    const char* name;
    const char* number;
    AnswerOutcome outcome;
    const Text* address;
    ItemLineForm form;
    std::string line;
  } rows[] = {
      {"Address", "1001", AnswerOutcome::Address, &address, ItemLineForm::AsListed,
       "http://x/a.mp3\r\n"},
      {"Missing", "1001", AnswerOutcome::SoundMissing, &address, ItemLineForm::AsListed,
       "1001：歌曲不存在\r\n"},
      {"NoAddress", "1001", AnswerOutcome::NoAddress, &address, ItemLineForm::AsListed,
       "1001：获取失败\r\n"},
      {"TabbedAddress", "1001", AnswerOutcome::Address, &address, ItemLineForm::Tabbed,
       "1001\thttp://x/a.mp3\r\n"},
      {"TabbedMissing", "1001", AnswerOutcome::SoundMissing, &address, ItemLineForm::Tabbed,
       "1001\t歌曲不存在\r\n"},
      {"TabbedNoAddress", "1001", AnswerOutcome::NoAddress, &address, ItemLineForm::Tabbed,
       "1001\t获取失败\r\n"},
      {"LongNumber", "12345678901234567890", AnswerOutcome::NoAddress, &address,
       ItemLineForm::AsListed, "12345678901234567890：获取失败\r\n"},
      {"NoAddressWithoutOne", "7", AnswerOutcome::NoAddress, nullptr, ItemLineForm::Tabbed,
       "7\t获取失败\r\n"},
  };
  const Text none;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Text line =
        itemLine(row.number, row.outcome, row.address != nullptr ? *row.address : none, row.form);
    EXPECT_FALSE(line.isAbsent());
    EXPECT_EQ(bytesOf(line), row.line);
  }
}

// --- the end of a list of saves ---------------------------------------------------

// A stand-in for the GBK decoder: each byte one unit, so that the program's
// texts come back as their bytes and every unit of a name shows whether it
// went through the decoder.
std::int32_t bytesAsUnits(std::string_view bytes, char16_t* out, std::int32_t room) {
  std::int32_t written = 0;
  for (; written < room && static_cast<std::size_t>(written) < bytes.size(); ++written) {
    out[written] = static_cast<unsigned char>(bytes[static_cast<std::size_t>(written)]);
  }
  return written;
}

std::u16string widened(const std::string& bytes) {
  std::u16string units;
  for (const char byte : bytes) units += static_cast<unsigned char>(byte);
  return units;
}

// The units before the NUL of a message; "<absent>" for none.
std::u16string unitsOf(const OwnedArray<char16_t>& message) {
  return message.isEmpty() ? u"<absent>" : std::u16string(message.values());
}

// A message made through bytesAsUnits as the bytes it stands for.
std::string bytesOf(const OwnedArray<char16_t>& message) {
  std::string bytes;
  for (const char16_t unit : unitsOf(message)) bytes += static_cast<char>(unit);
  return bytes;
}

OwnedArray<char16_t> nameOf(const std::u16string& name) {
  OwnedArray<char16_t> units =
      OwnedArray<char16_t>::tryWithCount(static_cast<std::int32_t>(name.size()) + 1);
  for (std::size_t i = 0; i < name.size(); ++i) units[static_cast<std::int32_t>(i)] = name[i];
  return units;
}

SaveLine savedAs(const char* number, const std::u16string& name) {
  return {number, {AnswerOutcome::Address, SaveFault::None}, nameOf(name)};
}

SaveLine savedAs(const char* number, const char* name) { return savedAs(number, widened(name)); }

SaveLine notSaved(const char* number, AnswerOutcome outcome, SaveFault fault) {
  return {number, {outcome, fault}, OwnedArray<char16_t>()};
}

// Lines "<n>.mp3" for n = 1 … count, each as the message shows it.
std::vector<SaveLine> savedUpTo(int count, std::vector<std::string>& names) {
  names.clear();
  for (int n = 1; n <= count; ++n) names.push_back(std::to_string(n) + ".mp3");
  std::vector<SaveLine> lines;
  for (int n = 1; n <= count; ++n) {
    lines.push_back(savedAs(names[n - 1].c_str(), names[n - 1].c_str()));
  }
  return lines;
}

TEST(SaveMessageTest, ShowsEachItemsLine) {
  const SaveLine lines[] = {
      savedAs("1", "a b.mp3"),
      notSaved("2", AnswerOutcome::SoundMissing, SaveFault::None),
      notSaved("3", AnswerOutcome::NoAddress, SaveFault::None),
      notSaved("4", AnswerOutcome::Address, SaveFault::NotAudio),
      notSaved("5", AnswerOutcome::Address, SaveFault::DiskFull),
      {"6", {AnswerOutcome::Address, SaveFault::Held}, nameOf(widened("a.mp3.brennic.part"))},
  };
  EXPECT_EQ(bytesOf(saveMessage(bytesAsUnits, widened("C:\\下载"), lines, 6)),
            "已保存到：C:\\下载（1/6）\r\na b.mp3\r\n2：歌曲不存在\r\n3：获取失败\r\n"
            "4：保存失败：不是音频文件\r\n5：保存失败：磁盘空间不足\r\n"
            "6：保存失败：文件被其他程序占用，已下载的文件留作 a.mp3.brennic.part");
  EXPECT_EQ(bytesOf(keptMessage(bytesAsUnits, widened("C:\\a.mp3.brennic.part"))),
            "保存失败：文件被其他程序占用，已下载的文件留作 C:\\a.mp3.brennic.part");
}

// Past 20 lines one line stands for the rest, unless nothing was saved:
// then the message is all the user has of why.
TEST(SaveMessageTest, ShortensALongListUnlessNothingWasSaved) {
  std::vector<std::string> names;
  std::vector<SaveLine> lines = savedUpTo(23, names);
  std::string twenty;
  for (int n = 1; n <= 20; ++n) twenty += "\r\n" + std::to_string(n) + ".mp3";
  EXPECT_EQ(bytesOf(saveMessage(bytesAsUnits, u"D", lines.data(), 23)),
            "已保存到：D（23/23）" + twenty + "\r\n……另有 3 首");

  std::string every;
  for (int n = 1; n <= 23; ++n) {
    lines[n - 1] = notSaved(names[n - 1].c_str(), AnswerOutcome::Address, SaveFault::Broken);
    every += "\r\n" + names[n - 1] + "：保存失败：连接中断";
  }
  // Headed by the failure: nothing is in the folder.
  EXPECT_EQ(bytesOf(saveMessage(bytesAsUnits, u"D", lines.data(), 23)),
            "保存失败（0/23）：" + every);
}

// The folder and the names reach the message as they are, never through
// the decoder, whatever GBK holds of them; only the program's texts are
// decoded.
TEST(SaveMessageTest, KeepsTheFolderAndTheNamesWhole) {
  const std::u16string folder = u"C:\\\u6B4C\uD55C";     // 歌한
  const std::u16string nightSong = u"\u591C\u66F2.mp3";  // 夜曲.mp3
  const std::u16string hangul = u"\uD55C\uAE00.mp3";     // 한글.mp3
  const std::u16string emoji = u"\U0001F3B5.mp3";
  const SaveLine lines[] = {savedAs("1", nightSong), savedAs("2", hangul), savedAs("3", emoji),
                            notSaved("4", AnswerOutcome::SoundMissing, SaveFault::None)};
  EXPECT_EQ(unitsOf(saveMessage(bytesAsUnits, folder, lines, 4)),
            widened("已保存到：") + folder + widened("（3/4）\r\n") + nightSong + u"\r\n" + hangul +
                u"\r\n" + emoji + widened("\r\n4：歌曲不存在"));
  EXPECT_EQ(unitsOf(savedMessage(bytesAsUnits, folder + u"\\" + hangul)),
            widened("已保存到：") + folder + u"\\" + hangul);
}

#ifdef _WIN32
// With the program's own decoder, the message reads as the user sees it.
TEST(SaveMessageTest, DecodesTheProgramsTextsFromGbk) {
  const SaveLine lines[] = {savedAs("1", u"\uD55C\uAE00.mp3"),
                            notSaved("2", AnswerOutcome::Address, SaveFault::Broken)};
  EXPECT_EQ(unitsOf(saveMessage(gbkToUtf16, u"D:\\\u6B4C", lines, 2)),
            u"\u5DF2\u4FDD\u5B58\u5230\uFF1AD:\\\u6B4C\uFF081/2\uFF09\r\n"
            u"\uD55C\uAE00.mp3\r\n2\uFF1A\u4FDD\u5B58\u5931\u8D25\uFF1A\u8FDE\u63A5\u4E2D\u65AD");
}
#endif

TEST(SaveProgressTitleTest, GivesTheItemForAListAndThePercentAlways) {
  EXPECT_EQ(bytesOf(saveProgressTitle("BrennicMP3 下载 by Ostrel", 2, 5, 37)),
            "BrennicMP3 下载 by Ostrel（2/5 37%）");
  EXPECT_EQ(bytesOf(saveProgressTitle("BrennicMP3 下载 by Ostrel", 1, 1, 37)),
            "BrennicMP3 下载 by Ostrel（37%）");
  EXPECT_EQ(bytesOf(saveProgressTitle("t", 50, 50, 100)), "t（50/50 100%）");
}

}  // namespace
