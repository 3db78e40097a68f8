// See item_list.h.
#include "lookup/item_list.h"

#include <cstring>

#include <utility>

#include "lookup/share_address.h"
#include "runtime/base/heap.h"
#include "runtime/text/character_step.h"

namespace {

// The separators of two bytes, in GBK: ，；、 and the ideographic space.
constexpr const char* kWideSeparators[] = {"\xA3\xAC", "\xA3\xBB", "\xA1\xA2", "\xA1\xA1"};

bool isSeparator(const char* character, std::int32_t length) {
  if (length == 1) {
    const char c = *character;
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';';
  }
  for (const char* separator : kWideSeparators) {
    if (std::memcmp(character, separator, 2) == 0) return true;
  }
  return false;
}

// The blanks of both widths and line breaks: the only separators that end
// an address's query or fragment, where commas and semicolons belong.
bool isWhiteSpace(const char* character, std::int32_t length) {
  if (length == 2) return std::memcmp(character, kWideSeparators[3], 2) == 0;
  const char c = *character;
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigitRun(std::string_view piece) {
  for (char c : piece) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The bytes from `start` to `end`, made without substr: its range check
// would bring the exception machinery into the executable.
std::string_view pieceOf(std::string_view text, std::int32_t start, std::int32_t end) {
  return std::string_view(text.data() + start, static_cast<std::size_t>(end - start));
}

}  // namespace

ItemList::ItemList(std::string_view typed, std::string_view webHost, ItemKinds kinds,
                   std::int32_t mostItems)
    : mostItems_(mostItems) {
  if (!read(typed, webHost, kinds)) {
    itemsRead_ = 0;
    count_ = 0;
  }
}

ItemList::ItemList(ItemList&& other) noexcept
    : mostItems_(other.mostItems_),
      itemsRead_(std::exchange(other.itemsRead_, 0)),
      count_(std::exchange(other.count_, 0)),
      room_(std::exchange(other.room_, 0)),
      numbers_(std::exchange(other.numbers_, nullptr)),
      nonItem_(other.nonItem_),
      lacksMemory_(other.lacksMemory_) {}

ItemList::~ItemList() { heapRelease(numbers_); }

// False as soon as a piece between separators is no item.
bool ItemList::read(std::string_view typed, std::string_view webHost, ItemKinds kinds) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(typed.data());
  const std::int32_t length = static_cast<std::int32_t>(typed.size());
  std::int32_t pieceStart = 0;
  std::int32_t at = 0;
  bool inQuery = false;  // the piece holds a "?" or "#": only white space ends it
  while (at < length) {
    const std::int32_t step = characterLength(bytes, length, at);
    const char* character = typed.data() + at;
    if (isSeparator(character, step) && (isWhiteSpace(character, step) || !inQuery)) {
      if (!take(pieceOf(typed, pieceStart, at), webHost, kinds)) return false;
      pieceStart = at + step;
      inQuery = false;
    } else if (step == 1 && (*character == '?' || *character == '#')) {
      inQuery = true;
    }
    at += step;
  }
  return take(pieceOf(typed, pieceStart, length), webHost, kinds);
}

bool ItemList::take(std::string_view piece, std::string_view webHost, ItemKinds kinds) {
  if (piece.empty()) return true;
  const bool bare = isDigitRun(piece);
  std::string_view number = bare ? piece : shareAddressSoundId(piece, webHost);
  if (number.empty() || (bare && kinds == ItemKinds::AddressesOnly)) {
    nonItem_ = piece;
    return false;
  }
  ++itemsRead_;
  return keep(number);
}

bool ItemList::isKept(std::string_view number) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    if (numbers_[i] == number) return true;
  }
  return false;
}

// False when the list cannot grow for lack of memory.
bool ItemList::keep(std::string_view number) {
  if (count_ > mostItems_ || isKept(number)) return true;  // too long already, or a repeat
  if (count_ == room_) {
    const std::int32_t room = room_ == 0 ? 16 : room_ * 2;
    void* grown =
        heapTryResize(numbers_, sizeof(std::string_view) * static_cast<std::size_t>(room));
    if (grown == nullptr) {
      lacksMemory_ = true;
      return false;
    }
    numbers_ = static_cast<std::string_view*>(grown);
    room_ = room;
  }
  numbers_[count_++] = number;
  return true;
}
