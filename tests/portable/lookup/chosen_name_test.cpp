// The name a saved sound gets, from the first source that gives one: the
// answer's title (found beside its address), the file server's
// Content-Disposition, the address reached after the redirections, then
// the address given and the number. Narrow texts are written as bytes: the
// Windows build keeps its literals in GBK.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lookup/answer_outcome.h"
#include "lookup/save_name.h"
#include "tests/portable/lookup/some_gbk.h"
#include "tests/shared/row_name.h"

namespace {

// The item's number is the last source: when nothing else names the sound, the file is this number
// plus .mp3.
constexpr char kNumber[] = "731685";
// The address given by default; its last segment dl31 has no extension, so in TheNumber it is
// passed over for the number.
constexpr char kGiven[] = "http://x/dl31";
// The address member pasted into most answers, so that settleAnswer finds an address beside
// whatever title a row adds.
#define SOURCE R"("source":"http:\/\/x\/dl31")"
// Titles spelled as raw bytes. The same title in UTF-8 and in GBK must give the same name, so the
// chooser has to tell the two encodings apart.
#define QINGTIAN_UTF8 "\xE6\x99\xB4\xE5\xA4\xA9"
#define YEQU_UTF8 "\xE5\xA4\x9C\xE6\x9B\xB2"
#define YEQU_GBK "\xD2\xB9\xC7\xFA"

// One row. An empty string stands for a source that gives nothing; the answer is settled for its
// title, and the other strings go into NameSources.
struct ChoiceCase {
  const char* name;
  std::string answer;  // the service's answer, whose title is taken
  std::string disposition;
  // The path, with any query, of the address reached after the redirections; a row gives
  // /media/rain.mp3?k=1 and takes rain.mp3.
  std::string reached;
  // Gives the extension when no earlier source has one: audio/x-wav gives .wav and audio/mp4 gives
  // .m4a, while application/octet-stream falls back to .mp3.
  std::string contentType;
  std::u16string fileName;
  // Defaults to kGiven; rows whose answer holds another address give that address here too.
  std::string given = kGiven;
};

void PrintTo(const ChoiceCase& row, std::ostream* out) { *out << row.name; }

class ChosenNameTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChosenNameTest, TakesTheFirstSourceThatNamesTheSound) {
  const ChoiceCase& c = GetParam();
  Text result = Text::copyOf(c.answer.data(), c.answer.size());
  Text title;
  // The assertion stops a row whose answer yields no address, since its title would then tell
  // nothing.
  ASSERT_EQ(settleAnswer(result, &title), AnswerOutcome::Address);
  const NameSources sources = {kNumber,   title.view(), c.disposition,
                               c.reached, c.given,      c.contentType};
  EXPECT_EQ(std::u16string(chosenFileName(sources, someGbkCharacters).view()), c.fileName);
}

// The title rows: quotes, slashes, colons and a lone surrogate each become _, and a device name
// such as con gets a leading _. A title already ending in an audio extension keeps it. Any other
// title takes its extension from the disposition, then the reached path, then the given address,
// then the content type, and else .mp3, so "Op. 9 No. 2" gets .mp3. The title counts only as a
// string member of the very object holding source, not one nested deeper or quoted inside a
// string. An empty or blank title gives way, and a source under 65 brackets loses its title.
const ChoiceCase kChoiceCases[] = {
    // The title, its escapes decoded to characters.
    {"TitleEscaped", R"({"data":{"title":"\u591c\u66f2 \"live\" a\/b \uD83C\uDFB5",)" SOURCE "}}",
     "attachment; filename=x.mp3", "", "", u"\u591C\u66F2 _live_ a_b \U0001F3B5.mp3"},
    {"TitleRawUtf8", "{" SOURCE R"(,"title":")" QINGTIAN_UTF8 R"("})", "", "", "",
     u"\u6674\u5929.mp3"},
    {"TitleRawGbk", "{" SOURCE R"(,"title":")" YEQU_GBK R"("})", "", "", "", u"\u591C\u66F2.mp3"},
    {"TitleGbkWithABackslashSecondByte", "{" SOURCE ",\"title\":\"\x95\x5C\\\"1\"}", "", "", "",
     u"\u661E_1.mp3"},
    {"TitleUtf8BeforeAnEscapedQuote", "{" SOURCE R"(,"title":")" YEQU_UTF8 R"(\"1"})", "", "", "",
     u"\u591C\u66F2_1.mp3"},
    {"TitleLoneSurrogate", "{" SOURCE R"(,"title":"a\uD83Cb"})", "", "", "", u"a_b.mp3"},
    {"TitleWithASlash", "{" SOURCE R"(,"title":"AC/DC"})", "", "", "", u"AC_DC.mp3"},
    {"TitleWithAColon", "{" SOURCE R"(,"title":"Live: 1999"})", "", "", "", u"Live_ 1999.mp3"},
    {"TitleOfADevice", "{" SOURCE R"(,"title":"con"})", "", "", "", u"_con.mp3"},
    {"TitleWithAnAudioExtension", "{" SOURCE R"(,"title":"a.FLAC"})", "", "", "", u"a.FLAC"},
    {"TitleThatLooksLikeAnExtension", "{" SOURCE R"(,"title":"Op. 9 No. 2"})", "", "", "",
     u"Op. 9 No. 2.mp3"},
    // Only the title of the object that holds the address.
    {"TitleInOtherObjects",
     R"({"album":{"title":"Album"},"sound":{"id":1,)" SOURCE R"(},"title":"Page"})", "", "", "",
     u"731685.mp3"},
    {"TitleAfterNestedOnes",
     R"({"s":{)" SOURCE R"(,"meta":{"title":"no"},"list":["title",{"title":"no"}],"title":"Yes"}})",
     "", "", "", u"Yes.mp3"},
    {"TitleNotAString", "{" SOURCE R"(,"title":7,"name":"title"})", "", "", "", u"731685.mp3"},
    {"TitleAfterDeepBracketsClosed",
     R"({"a":)" + std::string(70, '[') + std::string(70, ']') + "," SOURCE R"(,"title":"t"})", "",
     "", "", u"t.mp3"},
    {"SourceTooDeep", std::string(65, '[') + "{" SOURCE R"(,"title":"t"})" + std::string(65, ']'),
     "", "", "", u"731685.mp3"},
    {"TitleInAString", R"({"a":"\"title\":\"no\"",)" SOURCE "}", "", "", "", u"731685.mp3"},
    // A title that names nothing gives way.
    {"EmptyTitle", "{" SOURCE R"(,"title":""})", "attachment; filename=x.mp3", "", "", u"x.mp3"},
    {"BlankTitle", "{" SOURCE R"(,"title":" \t. "})", "attachment; filename=x.mp3", "", "",
     u"x.mp3"},
    // The extension of a title without its own.
    {"TitleTakesTheHeadersExtension", "{" SOURCE R"(,"title":")" QINGTIAN_UTF8 R"("})",
     "attachment; filename=qingtian.M4A", "/r/a.ogg", "audio/flac", u"\u6674\u5929.m4a"},
    {"TitleTakesTheReachedExtension", "{" SOURCE R"(,"title":"t"})", "attachment; filename=x",
     "/r/a.ogg", "audio/flac", u"t.ogg"},
    {"TitleTakesTheGivenExtension", R"({"source":"http:\/\/x\/a.wav","title":"t"})", "", "/r/a",
     "audio/flac", u"t.wav", "http://x/a.wav"},
    {"TitleTakesTheTypesExtension", "{" SOURCE R"(,"title":"t"})", "", "", "audio/x-wav", u"t.wav"},
    {"TitleTakesMp3Else", "{" SOURCE R"(,"title":"t"})", "", "", "application/octet-stream",
     u"t.mp3"},
    // The Content-Disposition: filename* before filename, its last component.
    {"ExtendedBeforePlain", "{" SOURCE "}",
     R"(attachment; filename="yequ.mp3"; filename*=UTF-8''%E5%A4%9C%E6%9B%B2.mp3)", "", "",
     u"\u591C\u66F2.mp3"},
    {"ExtendedLatin1", "{" SOURCE "}", "Attachment; filename*=ISO-8859-1''caf%E9.mp3", "", "",
     u"caf\u00E9.mp3"},
    {"ExtendedNotUtf8GivesWay", "{" SOURCE "}",
     R"(attachment; filename*=UTF-8''%E9.mp3; filename="b.mp3")", "", "", u"b.mp3"},
    {"ExtendedOtherCharsetGivesWay", "{" SOURCE "}",
     R"(attachment; filename*=GB2312''%D2%B9.mp3; filename=b.mp3)", "", "", u"b.mp3"},
    {"QuotedWithBlanksAndQuotes", "{" SOURCE "}", R"(inline; filename="night \"live\" song.mp3")",
     "", "", u"night _live_ song.mp3"},
    {"PlainRawUtf8", "{" SOURCE "}", "attachment; filename=\"" YEQU_UTF8 ".mp3\"", "", "",
     u"\u591C\u66F2.mp3"},
    {"PlainRawGbk", "{" SOURCE "}", "attachment; filename=" YEQU_GBK ".mp3", "", "",
     u"\u591C\u66F2.mp3"},
    {"PlainRawGbkWithABackslashSecondByte", "{" SOURCE "}", "attachment; filename=\"\x95\x5C.mp3\"",
     "", "", u"\u661E.mp3"},
    {"UpTheFolders", "{" SOURCE "}", R"(attachment; filename="..\..\x.mp3")", "", "", u"x.mp3"},
    {"FromTheRoot", "{" SOURCE "}", R"(attachment; filename="/etc/x.mp3")", "", "", u"x.mp3"},
    {"EndingInASlash", "{" SOURCE "}", R"(attachment; filename="x/")", "", "", u"731685.mp3"},
    {"HeaderOfADevice", "{" SOURCE "}", R"(attachment; filename="CON.mp3")", "", "", u"_CON.mp3"},
    {"HeaderWithoutExtension", "{" SOURCE "}", "attachment; filename=yequ", "", "audio/mp4",
     u"yequ.m4a"},
    {"HeaderTakesTheReachedExtension", "{" SOURCE "}", "attachment; filename=yequ", "/r/a.aac",
     "audio/mp4", u"yequ.aac"},
    {"HeaderOfAnotherType", "{" SOURCE "}", "form-data; filename=x.mp3", "", "", u"731685.mp3"},
    {"HeaderUnterminated", "{" SOURCE "}", R"(attachment; filename="x.mp3)", "/r/rain.mp3", "",
     u"rain.mp3"},
    {"HeaderWithoutAValue", "{" SOURCE "}", "attachment; filename", "", "", u"731685.mp3"},
    {"HeaderNamingNothing", "{" SOURCE "}", "attachment", "", "", u"731685.mp3"},
    {"HeaderTooLong", "{" SOURCE "}", "attachment; filename=" + std::string(3000, 'a') + ".mp3", "",
     "", u"731685.mp3"},
    // The address reached, when it names an audio file; then today's rules.
    {"ReachedAudio", "{" SOURCE "}", "", "/media/rain.mp3?k=1", "", u"rain.mp3"},
    {"ReachedWithoutExtension", "{" SOURCE "}", "", "/media/rain", "", u"731685.mp3"},
    {"ReachedNotAudio", "{" SOURCE "}", "", "/get.php", "", u"731685.mp3"},
    {"GivenSegment", R"({"source":"http:\/\/x\/a1b2c3d4.mp3"})", "", "", "", u"a1b2c3d4.mp3",
     "http://x/a1b2c3d4.mp3"},
    {"TheNumber", "{" SOURCE "}", "", "", "", u"731685.mp3"},
};

// The disposition rows: attachment and inline count in any case, while form-data does not.
// filename* is preferred when it is valid UTF-8 or ISO-8859-1; otherwise filename is used. Only
// the last path component is kept, and one ending in a slash names nothing. A header that is
// unterminated, has no value or is 3000 characters long gives way. A reached path names the file
// only with an audio extension, and the given address's last segment comes before the number.
INSTANTIATE_TEST_SUITE_P(Cases, ChosenNameTest, testing::ValuesIn(kChoiceCases), RowName());

}  // namespace
