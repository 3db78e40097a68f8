// ItemList: which typed texts are lists of items, and the numbers looked
// up, in order and without repeats; any other text is looked up as typed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lookup/item_list.h"
#include "tests/portable/text/text_fixture.h"

namespace {

constexpr char kWebHost[] = "www.example.com";

struct ListCase {
  const char* name;
  std::string typed;
  std::vector<std::string> numbers;  // empty: no list, looked up as typed
};

void PrintTo(const ListCase& row, std::ostream* out) { *out << row.name; }

class ItemListTest : public testing::TestWithParam<ListCase> {};

TEST_P(ItemListTest, ReadsTheNumbersOfACleanList) {
  const ListCase& c = GetParam();
  const ItemList items(c.typed, kWebHost);
  EXPECT_EQ(items.isList(), !c.numbers.empty());
  EXPECT_FALSE(items.isTooLong());
  if (c.numbers.empty()) return;
  std::vector<std::string> numbers;
  for (std::int32_t i = 0; i < items.count(); ++i) {
    numbers.emplace_back(items.number(i));
    // A view into what was typed, not a copy.
    EXPECT_GE(items.number(i).data(), c.typed.data());
    EXPECT_LE(items.number(i).data() + items.number(i).size(), c.typed.data() + c.typed.size());
  }
  EXPECT_EQ(numbers, c.numbers);
}

const ListCase kListCases[] = {
    {"Blank", "12 34", {"12", "34"}},
    {"Tab", "12\t34", {"12", "34"}},
    {"LineFeed", "12\n34", {"12", "34"}},
    {"CarriageReturnAndLineFeed", "12\r\n34", {"12", "34"}},
    {"Comma", "12,34", {"12", "34"}},
    {"Semicolon", "12;34", {"12", "34"}},
    {"FullWidthComma", "12，34", {"12", "34"}},
    {"FullWidthSemicolon", "12；34", {"12", "34"}},
    {"IdeographicComma", "12、34", {"12", "34"}},
    {"IdeographicSpace", "12　34", {"12", "34"}},
    {"RunsOfSeparatorsAndAtTheEnds", " ，12,, ;\r\n34 、", {"12", "34"}},
    {"ShareAddresses",
     "http://www.example.com/sound/12 example.com/sound/34?from=share",
     {"12", "34"}},
    {"AddressAndNumberInTheirOrder",
     "56\nhttps://example.com/sound/12#top\n34",
     {"56", "12", "34"}},
    {"RepeatsDropped", "1 2 1 3 2 3", {"1", "2", "3"}},
    {"AddressRepeatingANumber", "7 example.com/sound/7", {"7"}},
    {"TheSameNumberTwice", "12 12", {"12"}},
    // A share-page address's query and fragment are its own, whatever they
    // hold; only white space ends them.
    {"QueryWithACommaBelongsToItsAddress",
     "https://www.example.com/sound/731685?t=0,30 12",
     {"731685", "12"}},
    {"FragmentWithWideSeparatorsBelongsToItsAddress",
     "example.com/sound/7#a;b，c、d 8",
     {"7", "8"}},
    {"QueryEndsAtALineBreak", "example.com/sound/7?x=1,2\r\n8", {"7", "8"}},
    {"QueryEndsAtTheIdeographicSpace", "example.com/sound/7?x=1　8,9", {"7", "8", "9"}},
    // Not a list: one item alone, or anything that is no item.
    {"OneNumber", "12", {}},
    {"OneNumberBetweenSeparators", " 12，", {}},
    {"OneShareAddress", "http://example.com/sound/12", {}},
    {"Empty", "", {}},
    {"SeparatorsOnly", " ,; 、", {}},
    {"DigitsThenLetters", "12 34abc", {}},
    {"Word", "12 abc 34", {}},
    {"SignedNumber", "12 -34", {}},
    {"FullWidthDigits", "12 \xA3\xB3\xA3\xB4", {}},
    {"OtherHostsAddress", "12 http://example.org/sound/34", {}},
    {"OtherWhiteSpace", "12\v34", {}},
    {"LoneHighByte", "12 \x80 34", {}},
    // 啊 ends in 0xA1, and 0xA1 before a digit stands alone: a byte-wise
    // reader would take the two 0xA1 for an ideographic space.
    {"TrailByteIsNoSeparator",
     "example.com/sound/1\xB0\xA1\xA1"
     "7",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ItemListTest, testing::ValuesIn(kListCases), RowName());

std::string numbersFrom(int first, int count) {
  std::string typed;
  for (int i = 0; i < count; ++i) typed += std::to_string(first + i) + "\r\n";
  return typed;
}

// A script's list has no cap; a window's has the one it names.
TEST(ItemListLengthTest, KeepsAsManyAsTheListAllows) {
  const struct {
    int distinct;
    std::int32_t mostItems;
    bool tooLong;
  } cases[] = {
      {500, kAnyNumberOfItems, false},
      {2000, kAnyNumberOfItems, false},
      {3, 2, true},
      {2, 2, false},
  };
  for (const auto& c : cases) {
    const std::string typed = numbersFrom(1, c.distinct) + numbersFrom(1, c.distinct);
    const ItemList items(typed, kWebHost, ItemKinds::NumbersAndAddresses, c.mostItems);
    EXPECT_EQ(items.isTooLong(), c.tooLong) << c.distinct;
    if (c.tooLong) continue;
    ASSERT_EQ(items.count(), c.distinct);
    for (std::int32_t i = 0; i < items.count(); ++i) {
      EXPECT_EQ(items.number(i), std::to_string(i + 1));
    }
  }
}

// Long lists with repeats far apart and numbers that share their digits
// ("7", "07", "70"): each number kept once, in the order it first came.
TEST(ItemListLengthTest, DropsEveryRepeatOfALongList) {
  const struct {
    const char* name;
    int distinct;
    std::int32_t mostItems;
  } cases[] = {
      {"Script", 30000, kAnyNumberOfItems},
      {"WindowFull", 25, kMostItems},
      {"WindowTooLong", 26, kMostItems},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A scrambled walk over 0..distinct-1, each number written bare and
    // with a leading zero (two distinct items), then the walk backwards.
    std::vector<std::string> order;
    for (int i = 0; i < c.distinct; ++i) {
      const int n = static_cast<int>((static_cast<long long>(i) * 7919) % c.distinct);
      order.push_back(std::to_string(n));
      order.push_back("0" + std::to_string(n));
    }
    std::string typed;
    for (const std::string& number : order) typed += number + "\n";
    for (auto at = order.rbegin(); at != order.rend(); ++at) typed += *at + ",";
    const ItemList items(typed, kWebHost, ItemKinds::NumbersAndAddresses, c.mostItems);
    const std::int32_t kept = static_cast<std::int32_t>(order.size());
    EXPECT_EQ(items.isTooLong(), kept > c.mostItems);
    if (items.isTooLong()) continue;
    ASSERT_EQ(items.count(), kept);
    for (std::int32_t i = 0; i < kept; ++i) {
      ASSERT_EQ(items.number(i), order[static_cast<std::size_t>(i)]) << i;
    }
  }
}

TEST(ItemListTest, NamesTheFirstPieceThatIsNoItem) {
  const struct {
    std::string typed;
    ItemKinds kinds;
    const char* nonItem;
  } cases[] = {
      {"12 abc 34 x", ItemKinds::NumbersAndAddresses, "abc"},
      {"12\r\nhttp://example.org/sound/3", ItemKinds::NumbersAndAddresses,
       "http://example.org/sound/3"},
      {"example.com/sound/1 12", ItemKinds::AddressesOnly, "12"},
      {"12 example.com/sound/3", ItemKinds::NumbersAndAddresses, ""},
      {" ,; ", ItemKinds::NumbersAndAddresses, ""},
  };
  for (const auto& c : cases) {
    const ItemList items(c.typed, kWebHost, c.kinds);
    EXPECT_EQ(items.firstNonItem(), c.nonItem) << c.typed;
    if (*c.nonItem != '\0') {
      EXPECT_EQ(items.count(), 0) << c.typed;
    }
  }
}

TEST(ItemListLengthTest, RefusesMoreThanFiftyDistinctItems) {
  const struct {
    std::string typed;
    bool isList;
    bool tooLong;
  } cases[] = {
      {numbersFrom(1, 50), true, false},
      {numbersFrom(1, 51), true, true},
      {numbersFrom(1, 50) + "1", true, false},  // a repeat is looked up once
      {numbersFrom(1, 500), true, true},
      {numbersFrom(1, 60) + "x", false, false},  // no list at all: sent as typed
  };
  for (const auto& c : cases) {
    const ItemList items(c.typed, kWebHost);
    EXPECT_EQ(items.isList(), c.isList) << c.typed;
    EXPECT_EQ(items.isTooLong(), c.tooLong) << c.typed;
    if (c.isList && !c.tooLong) {
      EXPECT_EQ(items.count(), 50) << c.typed;
    }
  }
}

}  // namespace
