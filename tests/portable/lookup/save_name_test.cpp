// fileNameFor and numberedFileName: the name a saved sound gets is always a
// plain name inside the folder, of an audio file, within the length bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "lookup/save_name.h"
#include "tests/portable/lookup/some_gbk.h"
#include "tests/shared/row_name.h"

#ifdef _WIN32
#include "runtime/text/gbk_text.h"
#endif

namespace {

// The number given to fileNameFor whenever the address yields no usable name, so every fallback
// row below expects "731685.mp3".
constexpr char kNumber[] = "731685";

// Runs fileNameFor with someGbkCharacters as the decoder for bytes that are not UTF-8, and copies
// the result's view into a u16string so EXPECT_EQ can compare and print it; the number defaults to
// kNumber.
std::u16string nameFor(std::string_view address, std::string_view number = kNumber) {
  return std::u16string(fileNameFor(address, number, someGbkCharacters).view());
}

// One row of the parameterized test: the row's name, the address handed to fileNameFor, and the
// exact UTF-16 name expected back.
struct NameCase {
  const char* name;
  const char* address;
  const char16_t* fileName;
};

// gtest finds this PrintTo beside NameCase and uses it to print a parameter, so a failing row
// shows only its name instead of raw bytes.
void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

class FileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, MakesTheName) { EXPECT_EQ(nameFor(GetParam().address), GetParam().fileName); }

// Some rows need tracing: in EscapedPercentDecodedOnce "%25" decodes to "%" and the "%2F" that
// follows is kept as text, not turned into a slash; in EscapeCutShort "%4" is not two hex digits,
// so it stays and ".mp3%4" counts as a non-audio extension that gets ".mp3" added.
const NameCase kNameCases[] = {
    {"Plain", "http://cdn.example.com/sound/a/song.mp3", u"song.mp3"},
    {"QueryCut", "http://h/song.mp3?x=1/evil.exe", u"song.mp3"},
    {"FragmentCut", "http://h/song.mp3#top/evil.exe", u"song.mp3"},
    {"QueryThenFragment", "https://h/dir/song.flac?a=b#c", u"song.flac"},
    {"ExtensionCaseKept", "http://h/Song.MP3", u"Song.MP3"},
    {"NoPath", "http://h", u"731685.mp3"},
    {"NoPathButAQuery", "http://h?x=song.mp3", u"731685.mp3"},
    {"EmptyLastSegment", "http://h/dir/", u"731685.mp3"},
    {"NoScheme", "h/dir/song.mp3", u"song.mp3"},
    // Percent escapes: decoded once; one that is not two hex digits stays.
    {"EscapedBlank", "http://h/my%20song.mp3", u"my song.mp3"},
    {"LowerCaseHex", "http://h/a%2db.mp3", u"a-b.mp3"},
    {"MalformedEscape", "http://h/a%zzb.mp3", u"a%zzb.mp3"},
    {"EscapeCutShort", "http://h/a.mp3%4", u"a.mp3%4.mp3"},
    {"PercentBeforeAnEscape", "http://h/%%41.mp3", u"%A.mp3"},
    {"EscapedPercentDecodedOnce", "http://h/a%252Fb.mp3", u"a%2Fb.mp3"},
    {"EscapedNul", "http://h/a%00b.mp3", u"a_b.mp3"},
    {"EscapedNulBeforeAnExtension", "http://h/a.mp3%00.exe", u"a.mp3_.exe.mp3"},
    // No way out of the folder.
    {"EncodedSlashes", "http://h/..%2F..%2Fwin.ini", u".._.._win.ini.mp3"},
    {"EncodedBackslashes", "http://h/..%5C..%5Cx.mp3", u".._.._x.mp3"},
    {"DotDot", "http://h/a/..", u"731685.mp3"},
    {"EncodedDotDot", "http://h/%2E%2E", u"731685.mp3"},
    {"EncodedDotDotSlash", "http://h/%2E%2E%2F", u".._.mp3"},
    {"Drive", "http://h/C%3A%5CWindows%5Cx.mp3", u"C__Windows_x.mp3"},
    {"ShareName", "http://h/%5C%5Cserver%5Cshare.mp3", u"__server_share.mp3"},
    {"Stream", "http://h/a.mp3%3A%3A%24DATA", u"a.mp3__$DATA.mp3"},
    // Every forbidden character, escaped and (where an address can hold it) raw.
    {"ForbiddenEscaped", "http://h/a%5Cb%2Fc%3Ad%2Ae%3Ff%22g%3Ch%3Ei%7Cj.mp3",
     u"a_b_c_d_e_f_g_h_i_j.mp3"},
    {"ForbiddenRaw", "http://h/a:b*c\"d<e>f|g\\h.mp3", u"a_b_c_d_e_f_g_h.mp3"},
    {"ControlCharacters", "http://h/a%01b%09c%0Ad%0De%1Ff%7Fg.mp3", u"a_b_c_d_e_f_g.mp3"},
    {"AllowedPunctuation", "http://h/a+b,c;d=e[f]g'h~i!j(k)l&m$n@.mp3",
     u"a+b,c;d=e[f]g'h~i!j(k)l&m$n@.mp3"},
    // UTF-8, escaped or raw; an overlong form is not UTF-8.
    {"Utf8Escaped", "http://h/%E5%A4%9C%E6%9B%B2.mp3", u"\u591C\u66F2.mp3"},
    {"Utf8Raw", "http://h/\xE5\xA4\x9C\xE6\x9B\xB2.flac", u"\u591C\u66F2.flac"},
    {"Utf8TwoBytes", "http://h/caf%C3%A9.mp3", u"caf\u00E9.mp3"},
    {"Utf8FourBytes", "http://h/%F0%9F%8E%B5.ogg", u"\U0001F3B5.ogg"},
    {"OverlongSlash", "http://h/a%C0%AFb.mp3", u"a__b.mp3"},
    // Bytes that are not UTF-8: the ANSI code page.
    {"AnsiEscaped", "http://h/%D2%B9%C7%FA.mp3", u"\u591C\u66F2.mp3"},
    {"AnsiRaw", "http://h/\xD2\xB9\xC7\xFA.wma", u"\u591C\u66F2.wma"},
    // Blanks and dots at the ends.
    {"TrailingDotsAndBlanks", "http://h/song.mp3.%20.%20", u"song.mp3"},
    {"LeadingBlanks", "http://h/%20%20song.mp3", u"song.mp3"},
    {"BlankBeforeTheExtension", "http://h/song%20.mp3", u"song .mp3"},
    {"LeadingDotKept", "http://h/.a.mp3", u".a.mp3"},
    {"OnlyDotsAndBlanks", "http://h/.%20.%20..", u"731685.mp3"},
    {"OnlyForbidden", "http://h/%3F", u"731685.mp3"},
    // No extension.
    {"NoDot", "http://h/song", u"731685.mp3"},
    {"OnlyAnExtension", "http://h/.mp3", u"731685.mp3"},
    {"DotFile", "http://h/.hidden", u"731685.mp3"},
    {"TrailingDotOnly", "http://h/song.", u"731685.mp3"},
    // Whatever is not audio gets ".mp3" after it.
    {"Executable", "http://h/setup.exe", u"setup.exe.mp3"},
    {"ExecutableAfterAudio", "http://h/a.mp3.exe", u"a.mp3.exe.mp3"},
    {"AudioAfterExecutable", "http://h/a.exe.mp3", u"a.exe.mp3"},
    {"ExecutableWithTrailingBlank", "http://h/a.exe%20", u"a.exe.mp3"},
    {"ExecutableWithTrailingDot", "http://h/a.scr.", u"a.scr.mp3"},
    {"Shortcut", "http://h/a.lnk", u"a.lnk.mp3"},
    {"HtmlPage", "http://h/index.html", u"index.html.mp3"},
    {"CloseToAudio", "http://h/a.mp33", u"a.mp33.mp3"},
    {"BlankInTheExtension", "http://h/a.mp%203", u"a.mp 3.mp3"},
    // Device names, before the first dot and the blanks there.
    {"Console", "http://h/CON.mp3", u"_CON.mp3"},
    {"DeviceLowerCase", "http://h/nul.flac", u"_nul.flac"},
    {"DeviceWithOtherExtension", "http://h/aux.txt", u"_aux.txt.mp3"},
    {"DeviceWithTwoExtensions", "http://h/prn.tar.mp3", u"_prn.tar.mp3"},
    {"DeviceWithBlanks", "http://h/Com1%20%20.mp3", u"_Com1  .mp3"},
    {"DeviceAfterLeadingBlanks", "http://h/%20lpt9.mp3", u"_lpt9.mp3"},
    {"DeviceWithSuperscriptDigit", "http://h/COM%C2%B9.mp3", u"_COM\u00B9.mp3"},
    {"ConsoleInput", "http://h/conin$.mp3", u"_conin$.mp3"},
    {"DeviceAlone", "http://h/CON", u"731685.mp3"},
    {"LongerThanADevice", "http://h/CONSOLE.mp3", u"CONSOLE.mp3"},
    {"PortTen", "http://h/COM10.mp3", u"COM10.mp3"},
    {"DeviceInside", "http://h/xcon.mp3", u"xcon.mp3"},
    {"DeviceWithSuffix", "http://h/con_.mp3", u"con_.mp3"},
};

// The fourth argument of INSTANTIATE_TEST_SUITE_P is the function gtest uses to name each
// generated test.
INSTANTIATE_TEST_SUITE_P(Cases, FileNameTest, testing::ValuesIn(kNameCases), RowName());

// The expected name is the input unchanged, so each extension must be recognised in whatever
// letter case it is given here.
TEST(FileNameTest, KeepsEveryAudioExtensionInAnyCase) {
  for (const char* extension :
       {"mp3", "M4A", "aac", "Wav", "ogg", "oga", "OPUS", "flac", "wma", "amr", "ape"}) {
    // The names are ASCII, so widening each char through the iterator constructor gives the same
    // text in UTF-16.
    const std::string name = std::string("a.") + extension;
    EXPECT_EQ(nameFor("http://h/" + name), std::u16string(name.begin(), name.end()));
  }
}

// Joins count copies of unit; it builds names at and just past the length bound.
std::u16string repeated(std::u16string_view unit, std::size_t count) {
  std::u16string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// Encodes UTF-16 as UTF-8 so long test names can be placed raw in an address; it expects every
// high surrogate to be followed by a low one.
std::string utf8Of(const std::u16string& text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t code = text[at];
    if (code >= 0xD800 && code <= 0xDBFF) {
      // Joins a surrogate pair into one code point, e.g. kEmoji D83C DFB5: (0x3C << 10) + 0x3B5 +
      // 0x10000 = 0x1F3B5.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++at] - 0xDC00);
    }
    // Picks one to four bytes by the code point's range; e.g. U+591C is below 0x10000, so it
    // becomes E5 A4 9C, the bytes of the Utf8Raw row.
    if (code < 0x80) {
      bytes += static_cast<char>(code);
    } else if (code < 0x800) {
      bytes += static_cast<char>(0xC0 | (code >> 6));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes += static_cast<char>(0xE0 | (code >> 12));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (code >> 18));
      bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return bytes;
}

// One code point stored as two UTF-16 units, so a length cut can fall between them.
const std::u16string kEmoji = u"\U0001F3B5";

struct LongCase {
  const char* name;
  std::u16string segment;  // put in the address as UTF-8
  std::u16string fileName;
};

// The rows put the bound at 120 units: 116 + ".mp3" fits and 117 is cut to 116. A non-audio ending
// counts as part of the stem: 116 a + ".exe" is cut to 116 a before ".mp3" is added. A surrogate
// pair that would cross the cut is dropped whole: 115 + 2 > 116 leaves 115 a.
TEST(FileNameTest, StaysWithinTheBoundKeepingTheExtension) {
  const LongCase cases[] = {
      {"Exactly120", repeated(u"a", 116) + u".mp3", repeated(u"a", 116) + u".mp3"},
      {"Of121", repeated(u"a", 117) + u".mp3", repeated(u"a", 116) + u".mp3"},
      {"LongExtensionKept", repeated(u"a", 200) + u".flac", repeated(u"a", 115) + u".flac"},
      {"ExecutableAt120", repeated(u"a", 116) + u".exe", repeated(u"a", 116) + u".mp3"},
      {"LongOtherExtension", u"a." + repeated(u"x", 150), u"a." + repeated(u"x", 114) + u".mp3"},
      {"Chinese", repeated(u"\u591C", 130) + u".mp3", repeated(u"\u591C", 116) + u".mp3"},
      {"SurrogatePairAtTheCut", repeated(u"a", 115) + kEmoji + u".mp3",
       repeated(u"a", 115) + u".mp3"},
      {"SurrogatePairJustFits", repeated(u"a", 114) + kEmoji + u".mp3",
       repeated(u"a", 114) + kEmoji + u".mp3"},
      {"DeviceAtTheBound", u"CON." + repeated(u"a", 130) + u".mp3",
       u"_CON." + repeated(u"a", 111) + u".mp3"},
      // The cut leaves no blanks or dots before the extension, nor a device.
      {"DeviceOnceCut", u"CON" + repeated(u" ", 197) + u"a.mp3", u"_CON.mp3"},
      {"DeviceWithADotOnceCut", u"aux." + repeated(u".", 150) + u"b.flac", u"_aux.flac"},
      {"BlanksAndDotsAtTheCut", u"a" + repeated(u" .", 100) + u"b.mp3", u"a.mp3"},
  };
  // The segment is sent as raw UTF-8, and beyond the exact name every result is also checked
  // against kLongestFileName.
  for (const LongCase& c : cases) {
    const std::u16string name = nameFor("http://h/" + utf8Of(c.segment));
    EXPECT_EQ(name, c.fileName) << c.name;
    EXPECT_LE(name.size(), static_cast<std::size_t>(kLongestFileName)) << c.name;
  }
}

// A long number is cut like any stem: 200 sevens become 116, plus ".mp3", which makes 120.
TEST(FileNameTest, ALongNumberIsCutToo) {
  const std::string number(200, '7');
  EXPECT_EQ(nameFor("http://h/", number), repeated(u"7", 116) + u".mp3");
}

TEST(FileNameTest, ASegmentBeyondAnyRealNameIsNoName) {
  // fits + ".mp3" is exactly kLongestSegment long and is still named; one extra 'a' goes past it,
  // and the number is used instead.
  const std::string fits(kLongestSegment - 4, 'a');
  EXPECT_EQ(nameFor("http://h/" + fits + ".mp3"), repeated(u"a", 116) + u".mp3");
  EXPECT_EQ(nameFor("http://h/" + fits + "a.mp3"), u"731685.mp3");
  // Counted decoded: three bytes escaped are one.
  std::string escaped;
  // Each "%61" is three bytes but decodes to one 'a', so this segment counts the same as fits +
  // ".mp3" and is named, not dropped.
  for (std::size_t i = 0; i < fits.size(); ++i) escaped += "%61";
  EXPECT_EQ(nameFor("http://h/" + escaped + ".mp3"), repeated(u"a", 116) + u".mp3");
}

// An address that gives no name leaves the text the sound was asked by:
// a number alone as it is, any other text under the rules of every name.
TEST(FileNameTest, ATypedTextIsMadeSafeLikeAnyName) {
  struct TypedCase {
    const char* typed;
    std::u16string fileName;
  };
  const TypedCase cases[] = {
      {"731685", u"731685.mp3"},
      {"a/b:c*d?.mp3", u"a_b_c_d_.mp3"},
      {"con", u"_con.mp3"},
      {"LPT1.txt", u"_LPT1.txt.mp3"},
      {" song. ", u"song.mp3"},
      {"\xE5\xA4\x9C\xE6\x9B\xB2", u"\u591C\u66F2.mp3"},  // UTF-8
      {"\xD2\xB9\xC7\xFA", u"\u591C\u66F2.mp3"},          // GBK, not byte by byte
      {"...", u"_.mp3"},
  };
  for (const TypedCase& c : cases) {
    EXPECT_EQ(nameFor("http://h/", c.typed), c.fileName) << c.typed;
  }
}

// A name already made, the number to add to it, and the expected numbered name.
struct NumberedCase {
  const char* name;
  std::u16string fileName;
  std::int32_t n;
  std::u16string numbered;
};

// full is already 120 units, so adding " (2)" (4 units) cuts the stem to 112. With 2147483647, the
// largest int32, " (2147483647)" is 13 units, leaving 120 - 13 - 4 = 103.
TEST(NumberedFileNameTest, NumbersWithinTheBound) {
  const std::u16string full = repeated(u"a", 116) + u".mp3";
  const NumberedCase cases[] = {
      {"Second", u"song.mp3", 2, u"song (2).mp3"},
      {"Tenth", u"song.mp3", 10, u"song (10).mp3"},
      {"TwoDots", u"a.b.flac", 3, u"a.b (3).flac"},
      {"LeadingDot", u".a.mp3", 2, u".a (2).mp3"},
      {"Device", u"_CON.mp3", 2, u"_CON (2).mp3"},
      {"NoExtension", u"abc", 2, u"abc (2)"},
      {"Full", full, 2, repeated(u"a", 112) + u" (2).mp3"},
      {"FullAndALargeNumber", full, 2147483647, repeated(u"a", 103) + u" (2147483647).mp3"},
      {"SurrogatePairAtTheCut", repeated(u"a", 111) + kEmoji + u".mp3", 2,
       repeated(u"a", 111) + u" (2).mp3"},
  };
  for (const NumberedCase& c : cases) {
    // numberedFileName takes a FileName, so the test fills its units array and length directly,
    // one unit at a time.
    FileName name;
    for (const char16_t unit : c.fileName) name.units[name.length++] = unit;
    // The number goes before the last dot ("a.b.flac" becomes "a.b (3).flac"), or at the end when
    // there is no dot.
    const std::u16string numbered(numberedFileName(name, c.n).view());
    EXPECT_EQ(numbered, c.numbered) << c.name;
    EXPECT_LE(numbered.size(), static_cast<std::size_t>(kLongestFileName)) << c.name;
  }
}

#ifdef _WIN32
// The real decoder, in the system's code page (GBK here).
TEST(AnsiTextTest, DecodesGbk) {
  // Zeroed room for up to 16 units; the return value is the count of units written.
  char16_t out[16] = {};
  const std::int32_t length = gbkToUtf16("\xD2\xB9\xC7\xFA.mp3", out, 16);
  EXPECT_EQ(std::u16string(out, static_cast<std::size_t>(length)), u"\u591C\u66F2.mp3");
  // The same address as the AnsiEscaped row, now through the real decoder, giving the same name as
  // someGbkCharacters.
  EXPECT_EQ(std::u16string(fileNameFor("http://h/%D2%B9%C7%FA.mp3", kNumber, gbkToUtf16).view()),
            u"\u591C\u66F2.mp3");
}

TEST(AnsiTextTest, KeepsWholeCharactersWithinTheRoom) {
  // Prefilled with 'x' so the checks can see which units were written.
  char16_t out[4] = {u'x', u'x', u'x', u'x'};
  // Room for one unit takes only the first character and leaves out[1] untouched. Zero room, or
  // empty input, writes nothing and returns 0.
  EXPECT_EQ(gbkToUtf16("\xD2\xB9\xC7\xFA", out, 1), 1);
  EXPECT_EQ(out[0], u'\u591C');
  EXPECT_EQ(out[1], u'x');
  EXPECT_EQ(gbkToUtf16("\xD2\xB9\xC7\xFA", out, 0), 0);
  EXPECT_EQ(gbkToUtf16("", out, 4), 0);
}
#endif

}  // namespace
