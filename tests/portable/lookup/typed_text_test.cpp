// TypedText: the one reading of the edit box's text, which tells the click
// what to do: nothing for a text too long or a list too long, each number
// of a list, one item by its number, anything else as typed.
#include "lookup/typed_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/http/http_fetch.h"
#include "tests/shared/row_name.h"

namespace {

// Host that every reading in this file is checked against.
constexpr char kWebHost[] = "www.example.com";

// One row: the text in the edit box and the kind the reading must give.
struct TypedCase {
  const char* name;
  std::string typed;
  TypedKind kind;
  std::string soundId;  // for OneItem and AsTyped
};

void PrintTo(const TypedCase& row, std::ostream* out) { *out << row.name; }

class TypedTextTest : public testing::TestWithParam<TypedCase> {};

// Each row is read once, and both the kind and the number are checked.
TEST_P(TypedTextTest, SaysWhatTheTextIs) {
  const TypedCase& c = GetParam();
  // The typed bytes are copied into a Text of exactly their length, so a row's size is what the
  // reading sees.
  const TypedText typed = TypedText::of(Text::copyOf(c.typed.data(), c.typed.size()), kWebHost);
  EXPECT_EQ(typed.kind(), c.kind);
  if (c.kind == TypedKind::OneItem || c.kind == TypedKind::AsTyped) {
    EXPECT_EQ(std::string(typed.soundId()), c.soundId);
  }
}

// Each number is followed by a blank, so numbersUpTo(2) is "1 2 ". The list rows thus also check
// that a blank at the end does not end a list.
std::string numbersUpTo(int last) {
  std::string text;
  for (int i = 1; i <= last; ++i) text += std::to_string(i) + " ";
  return text;
}

// "7 7" is a List, not one item. Fifty numbers are a List and fifty-one are TooMany. Length alone
// makes a text TooLong only past kLongestListText, or past kLongestRequestPath for text that is
// read as typed. Blanks after one number or after a list do not count against kLongestRequestPath.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedTextTest,
    testing::Values(TypedCase{"Number", "731685", TypedKind::OneItem, "731685"},
                    // A number selected with the blank after it, or copied with its
                    // separator or line break, is still the number.
                    TypedCase{"NumberWithABlankAfter", "731685 ", TypedKind::OneItem, "731685"},
                    TypedCase{"NumberBetweenSeparators", " 731685，", TypedKind::OneItem, "731685"},
                    TypedCase{"NumberWithItsLineBreak", "731685\r\n", TypedKind::OneItem, "731685"},
                    TypedCase{"TheSameNumberTwiceIsAList", "7 7", TypedKind::List, ""},
                    TypedCase{"ShareAddress", "http://www.example.com/sound/731685",
                              TypedKind::OneItem, "731685"},
                    TypedCase{"ShareAddressWithACommaInItsQuery",
                              "https://www.example.com/sound/731685?t=0,30", TypedKind::OneItem,
                              "731685"},
                    TypedCase{"NumberAndLetters", "731685abc", TypedKind::AsTyped, "731685abc"},
                    TypedCase{"WordWithABlank", "abc ", TypedKind::AsTyped, "abc "},
                    TypedCase{"Empty", "", TypedKind::AsTyped, ""},
                    TypedCase{"SeparatorsOnly", " ，", TypedKind::AsTyped, " ，"},
                    TypedCase{"ShareAddressWithAWordAfterIt", "www.example.com/sound/9 abc",
                              TypedKind::AsTyped, "9"},
                    TypedCase{"TwoNumbers", "1 2", TypedKind::List, ""},
                    TypedCase{"FiftyNumbers", numbersUpTo(50), TypedKind::List, ""},
                    TypedCase{"FiftyOneNumbers", numbersUpTo(51), TypedKind::TooMany, ""},
                    TypedCase{"TextLongerThanARequest", std::string(kLongestRequestPath + 1, 'a'),
                              TypedKind::TooLong, ""},
                    TypedCase{"TextAsLongAsARequest", std::string(kLongestRequestPath, 'a'),
                              TypedKind::AsTyped, std::string(kLongestRequestPath, 'a')},
                    TypedCase{"OneNumberWithMoreBlanksThanARequestHolds",
                              "731685" + std::string(kLongestRequestPath, ' '), TypedKind::OneItem,
                              "731685"},
                    TypedCase{"AListLongerThanARequest", numbersUpTo(50) + std::string(3000, ' '),
                              TypedKind::List, ""},
                    TypedCase{"TextLongerThanAList", "1 2" + std::string(kLongestListText, ' '),
                              TypedKind::TooLong, ""},
                    TypedCase{"ListOfExactlyTheLongestText",
                              "1 2" + std::string(kLongestListText - 3, ' '), TypedKind::List, ""}),
    RowName());

TEST(TypedTextReadTest, ATextLongerThanAListIsNotRead) {
  // Static, so the lambda can set it without capturing anything.
  static bool read = false;
  // A length of kLongestListText + 1 is TooLong before any text is fetched.
  const TypedText typed = TypedText::read(
      kLongestListText + 1,
      [] {
        read = true;
        return Text("1 2");
      },
      kWebHost);
  EXPECT_EQ(typed.kind(), TypedKind::TooLong);
  // The reader lambda must never run for such a length.
  EXPECT_FALSE(read);
}

// The items are views into the Text the reading owns. They must still be valid after the TypedText
// is moved.
TEST(TypedTextReadTest, ItemsPointIntoTheTextThatMovesWithThem) {
  TypedText typed = TypedText::read(
      5, [] { return Text::copyOf("12 34", 5); }, kWebHost);
  const TypedText moved = std::move(typed);
  ASSERT_EQ(moved.kind(), TypedKind::List);
  // With "12 34", number(1) is the second item, "34", read through the moved object.
  EXPECT_EQ(moved.items().number(1), "34");
}

}  // namespace
