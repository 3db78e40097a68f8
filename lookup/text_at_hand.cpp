// See text_at_hand.h.
#include "lookup/text_at_hand.h"

#include <cstring>

#include "lookup/item_list.h"

namespace {

// A text the click would not read as a list holds none.
bool readAsList(std::string_view text) { return text.size() <= kLongestListText; }

}  // namespace

bool holdsItems(std::string_view dropped, std::string_view webHost) {
  return readAsList(dropped) && ItemList(dropped, webHost).count() > 0;
}

Text numbersOfCopiedAddresses(std::string_view copied, std::string_view webHost) {
  if (!readAsList(copied)) return Text();
  const ItemList items(copied, webHost, ItemKinds::AddressesOnly);
  if (items.count() == 0 || items.isTooLong()) return Text();
  // One blank goes between each pair of numbers, so the length starts at count minus one; for
  // "12", "345" and "6" it comes to 2 + 6 = 8, giving "12 345 6".
  std::int32_t length = items.count() - 1;
  for (std::int32_t i = 0; i < items.count(); ++i) {
    length += static_cast<std::int32_t>(items.number(i).size());
  }
  Text numbers = Text::tryWithLength(length);
  char* out = numbers.writableBytes();
  // No bytes to write means the memory could not be had, which is told as the absent text, as for
  // any other unreadable text.
  if (out == nullptr) return Text();
  for (std::int32_t i = 0; i < items.count(); ++i) {
    if (i > 0) *out++ = ' ';
    std::memcpy(out, items.number(i).data(), items.number(i).size());
    out += items.number(i).size();
  }
  return numbers;
}
