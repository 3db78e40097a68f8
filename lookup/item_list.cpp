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

// Each kept number has a slot in a table twice the list's room, found from
// its hash by the next free slot, so that a repeat is found in about one
// step however long the list: the slot holds its index + 1, 0 when free.
// The table follows the room_ places in the same block.
std::int32_t* ItemList::slotTable() const {
  return reinterpret_cast<std::int32_t*>(numbers_ + room_);
}

std::int32_t* ItemList::slotOf(std::string_view number) const {
  std::uint32_t hash = 2166136261u;
  for (const char c : number) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  std::int32_t* slots = slotTable();
  const std::uint32_t mask = static_cast<std::uint32_t>(room_) * 2 - 1;
  for (std::uint32_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots[at] == 0 || numbers_[slots[at] - 1] == number) return &slots[at];
  }
}

// False when the list cannot grow for lack of memory.
bool ItemList::grow() {
  constexpr std::size_t kRoomBytes = sizeof(std::string_view) + 2 * sizeof(std::int32_t);
  const std::size_t room = room_ == 0 ? 16 : static_cast<std::size_t>(room_) * 2;
  void* grown = room <= 0x40000000 && room <= static_cast<std::size_t>(-1) / kRoomBytes
                    ? heapTryResize(numbers_, kRoomBytes * room)
                    : nullptr;
  if (grown == nullptr) {
    lacksMemory_ = true;
    return false;
  }
  numbers_ = static_cast<std::string_view*>(grown);
  room_ = static_cast<std::int32_t>(room);
  std::memset(slotTable(), 0, sizeof(std::int32_t) * 2 * room);
  for (std::int32_t i = 0; i < count_; ++i) *slotOf(numbers_[i]) = i + 1;
  return true;
}

// False when the list cannot grow for lack of memory.
bool ItemList::keep(std::string_view number) {
  if (count_ > mostItems_) return true;                // too long already
  if (room_ > 0 && *slotOf(number) != 0) return true;  // a repeat
  if (count_ == room_ && !grow()) return false;
  numbers_[count_++] = number;
  *slotOf(number) = count_;
  return true;
}
