// The texts brought without typing: a dropped text is taken when it is a
// list of items, a copied one only when it is made of share-page addresses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lookup/item_list.h"
#include "lookup/text_at_hand.h"
#include "tests/shared/row_name.h"

namespace {

constexpr char kWebHost[] = "www.example.com";

std::string address(int number) { return "http://www.example.com/sound/" + std::to_string(number); }

// `count` share-page addresses of 1, 2, ..., each on a line of its own.
std::string addressLines(int count) {
  std::string lines;
  for (int n = 1; n <= count; ++n) lines += address(n) + "\r\n";
  return lines;
}

// `text` followed by blanks up to `length` bytes.
std::string atLength(const std::string& text, std::size_t length) {
  return text + std::string(length - text.size(), ' ');
}

std::string numbersUpTo(int count) {
  std::string numbers;
  for (int n = 1; n <= count; ++n) numbers += (n > 1 ? " " : "") + std::to_string(n);
  return numbers;
}

struct AtHandCase {
  const char* name;
  std::string text;
  bool dropTaken;
  std::string copiedNumbers;  // empty: the copied text is not taken
};

void PrintTo(const AtHandCase& row, std::ostream* out) { *out << row.name; }

class TextAtHandTest : public testing::TestWithParam<AtHandCase> {};

TEST_P(TextAtHandTest, TakesTheItems) {
  const AtHandCase& c = GetParam();
  EXPECT_EQ(holdsItems(c.text, kWebHost), c.dropTaken);
  const Text numbers = numbersOfCopiedAddresses(c.text, kWebHost);
  if (c.copiedNumbers.empty()) {
    EXPECT_TRUE(numbers.isAbsent()) << numbers.bytes();
  } else {
    EXPECT_EQ(numbers.view(), c.copiedNumbers);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextAtHandTest,
    testing::Values(
        AtHandCase{"OneAddress", address(731685), true, "731685"},
        AtHandCase{"AddressWithBlanksAndQuery", "  https://example.com/sound/731685/?from=share  ",
                   true, "731685"},
        AtHandCase{"AddressesOnLines", address(731685) + "\r\n" + address(100001) + "\r\n", true,
                   "731685 100001"},
        AtHandCase{"WideSeparatorsAndARepeat",
                   address(3) + "\xA3\xAC" + address(1) + "\xA1\xA2" + address(3) + "\xA1\xA1" +
                       address(2),
                   true, "3 1 2"},
        AtHandCase{"BareNumber", "731685", true, ""},
        AtHandCase{"BareNumbers", "731685, 100001", true, ""},
        AtHandCase{"AddressAndBareNumber", address(731685) + " 100001", true, ""},
        AtHandCase{"AddressAmongWords", "listen: " + address(731685), false, ""},
        AtHandCase{"AddressOfAnotherHost", "http://example.org/sound/731685", false, ""},
        AtHandCase{"DownloadAddress", "http://cdn.example.com/sounds/731685/a.mp3", false, ""},
        AtHandCase{"ChineseText", "\xB8\xE8\xC7\xFA 731685", false, ""},
        AtHandCase{"SeparatorsAlone", " \r\n\xA3\xAC ", false, ""},
        AtHandCase{"Empty", "", false, ""},
        AtHandCase{"FiftyAddresses", addressLines(50), true, numbersUpTo(50)},
        AtHandCase{"FiftyOneAddresses", addressLines(51), true, ""},
        // A list of exactly 64 KB, which a click reads, is read when dropped or copied.
        AtHandCase{"AsLongAsAListIsRead", atLength(address(1), kLongestListText), true, "1"},
        AtHandCase{"LongerThanAListIsRead", address(1) + std::string(kLongestListText, ' '), false,
                   ""}),
    RowName());

}  // namespace
