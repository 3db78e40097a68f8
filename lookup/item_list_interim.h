// A text read as a list of items (numbers and share-page addresses between
// separators), as far as the dropped and copied texts need it until the
// batch lookup's list of items takes its place.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::int32_t kMostItems = 50;

enum class ItemKinds { NumbersAndAddresses, AddressesOnly };

class ItemList {
 public:
  // Reads `typed` as items separated by blanks, tabs, line breaks, ASCII
  // commas and semicolons and the GBK separators ，；、 and the ideographic
  // space, one character at a time. A text holding anything but items of
  // `kinds` holds no item at all. Repeats are dropped.
  ItemList(std::string_view typed, std::string_view webHost,
           ItemKinds kinds = ItemKinds::NumbersAndAddresses);

  bool isTooLong() const { return count_ > kMostItems; }
  std::int32_t count() const { return count_; }
  std::string_view number(std::int32_t index) const { return numbers_[index]; }

 private:
  bool read(std::string_view typed, std::string_view webHost, ItemKinds kinds);
  bool take(std::string_view piece, std::string_view webHost, ItemKinds kinds);

  std::int32_t count_ = 0;
  std::string_view numbers_[kMostItems + 1];
};
