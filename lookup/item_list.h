// The typed text read as a list of items, so that many sounds are looked up
// in one go: sound numbers and share-page addresses, separated by blanks,
// line breaks, commas and semicolons.
#pragma once

#include <cstdint>
#include <string_view>

// No more distinct items than this are looked up in one go from the window.
inline constexpr std::int32_t kMostItems = 50;

// A list that any number of distinct items may fill, as a script's is.
inline constexpr std::int32_t kAnyNumberOfItems = 0x7FFFFFFF;

// No longer text is read as a list: room for kMostItems share-page
// addresses with whatever follows their numbers.
inline constexpr std::int32_t kLongestListText = 64 * 1024;

// What a text may hold to be a list: a bare number could be anything
// where the text was not typed for the program.
enum class ItemKinds { NumbersAndAddresses, AddressesOnly };

class ItemList {
 public:
  // Reads `typed` as items separated by blanks, tabs, line breaks, ASCII
  // commas and semicolons, and the GBK full-width comma and semicolon, the
  // ideographic comma and the ideographic space, stepping one character at
  // a time (character_step.h). An item is a run of ASCII digits, or a
  // share-page address on `webHost` (share_address.h), whose number it
  // stands for; with AddressesOnly, only the latter. An address's query
  // and fragment belong to it whatever they hold: after its "?" or "#" only
  // blanks, tabs and line breaks end it. A text holding anything else holds
  // no item at all. The numbers point into `typed`:
  // only the list of their places is allocated.
  ItemList(std::string_view typed, std::string_view webHost,
           ItemKinds kinds = ItemKinds::NumbersAndAddresses, std::int32_t mostItems = kMostItems);
  ItemList(ItemList&& other) noexcept;
  ItemList& operator=(ItemList&& other) = delete;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ~ItemList();

  // Two or more items and nothing else: looked up one by one.
  bool isList() const { return itemsRead_ >= 2; }

  // More than `mostItems` distinct numbers: nothing is looked up. Only the
  // first mostItems + 1 of them are kept.
  bool isTooLong() const { return count_ > mostItems_; }

  // The first piece between separators that is no item, when the text holds
  // one (and so no item at all); the empty view otherwise.
  std::string_view firstNonItem() const { return nonItem_; }

  // The memory for the list of places could not be had: nothing is looked up.
  bool lacksMemory() const { return lacksMemory_; }

  // The distinct numbers in the order they first came, repeats dropped.
  std::int32_t count() const { return count_; }
  std::string_view number(std::int32_t index) const { return numbers_[index]; }
  const std::string_view* numbers() const { return numbers_; }

 private:
  bool read(std::string_view typed, std::string_view webHost, ItemKinds kinds);
  bool take(std::string_view piece, std::string_view webHost, ItemKinds kinds);
  bool keep(std::string_view number);
  bool grow();
  std::int32_t* slotTable() const;
  std::int32_t* slotOf(std::string_view number) const;

  std::int32_t mostItems_;
  std::int32_t itemsRead_ = 0;
  std::int32_t count_ = 0;
  std::int32_t room_ = 0;
  // On the heap: room_ places, then the table of repeats (item_list.cpp).
  std::string_view* numbers_ = nullptr;
  std::string_view nonItem_;
  bool lacksMemory_ = false;
};
