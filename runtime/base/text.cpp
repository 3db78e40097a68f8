// Ownership of Text and ByteSet values: see text.h.
#include "runtime/base/text.h"

#include <cstring>
#include <limits>
#include <utility>

#include "runtime/base/heap.h"

namespace {
// A text's length is a 32-bit count, and its block holds one byte more.
constexpr std::size_t kLongestText = std::numeric_limits<std::int32_t>::max() - 1;
}  // namespace

Text Text::copyOf(const char* bytes, std::size_t length) {
  if (bytes == nullptr) return Text();
  // Only the bytes before a NUL within `length` are taken: "ab\0cd" with length 5 gives "ab".
  const void* nul = std::memchr(bytes, '\0', length);
  if (nul != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes);
  if (length == 0) return Text();
  // No heap holds a longer text anyway.
  if (length > kLongestText) reportOutOfMemory(length + 1);
  Text text = withLength(static_cast<std::int32_t>(length));
  std::memcpy(text.writableBytes(), bytes, length);
  return text;
}

Text Text::withLength(std::int32_t length) {
  Text text = tryWithLength(length);
  // tryWithLength is absent both for a length of 0 or less and when memory fails; only the second
  // ends the program.
  if (length > 0 && text.isAbsent()) reportOutOfMemory(static_cast<std::size_t>(length) + 1);
  return text;
}

Text Text::tryWithLength(std::int32_t length) noexcept {
  Text text;
  if (length <= 0) return text;
  // The extra byte holds the terminating NUL, set at once, so bytes() ends right before the caller
  // fills it.
  char* block = static_cast<char*>(heapTryAllocate(static_cast<std::size_t>(length) + 1));
  if (block == nullptr) return text;
  block[length] = '\0';
  text.bytes_ = block;
  text.length_ = length;
  text.owned_ = true;
  return text;
}

Text Text::takeOver(ByteSet&& bytes) noexcept {
  const std::size_t size = bytes.size();
  char* block = reinterpret_cast<char*>(bytes.giveUpBlock());
  if (block == nullptr) return Text();
  const void* nul = std::memchr(block, '\0', size);
  const std::size_t length =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - block) : size;
  // Every path leaves the set absent, since giveUpBlock has already taken its block.
  if (length == 0 || length > kLongestText) {
    heapRelease(block);
    return Text();
  }
  // length + 1 equals size only when the set's first NUL is its last byte. Otherwise the block
  // shrinks (size 10 with a NUL at 4 becomes 5) or grows by one (size 10 with no NUL becomes 11).
  if (length + 1 != size) {
    void* resized = heapTryResize(block, length + 1);
    if (resized != nullptr) {
      block = static_cast<char*>(resized);
    } else if (nul == nullptr) {
      // No room for the NUL in place: a copy, while its memory can be had.
      Text copy = tryWithLength(static_cast<std::int32_t>(length));
      // The block is released whether or not the copy could be made.
      if (!copy.isAbsent()) std::memcpy(copy.writableBytes(), block, length);
      heapRelease(block);
      return copy;
    }
  }
  block[length] = '\0';
  Text text;
  text.bytes_ = block;
  text.length_ = static_cast<std::int32_t>(length);
  text.owned_ = true;
  return text;
}

// Borrowed texts, and lengths no shorter than the current one, are left as they are.
void Text::shortenTo(std::int32_t length) noexcept {
  if (!owned_ || length >= length_) return;
  if (length <= 0) {
    release();
    return;
  }
  char* block = const_cast<char*>(bytes_);
  // The NUL and the length are set before resizing, so the text is right even if the heap refuses.
  block[length] = '\0';
  length_ = length;
  // Should the heap refuse, the block stays as it is, only longer than needed.
  void* smaller = heapTryResize(block, static_cast<std::size_t>(length) + 1);
  if (smaller != nullptr) bytes_ = static_cast<char*>(smaller);
}

// The moved-from text becomes absent; a borrowed literal moves as borrowed, since owned_ goes with
// it.
Text::Text(Text&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      owned_(std::exchange(other.owned_, false)) {}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    release();
    bytes_ = std::exchange(other.bytes_, nullptr);
    length_ = std::exchange(other.length_, 0);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

Text::~Text() { release(); }

void Text::release() noexcept {
  // Only owned blocks go back to the heap; a literal is never released.
  if (owned_) heapRelease(const_cast<char*>(bytes_));
  bytes_ = nullptr;
  length_ = 0;
  owned_ = false;
}

ByteSet ByteSet::copyOf(const void* bytes, std::size_t size) {
  if (bytes == nullptr || size == 0) return ByteSet();
  // heapAllocate ends the program rather than give null.
  void* block = heapAllocate(size);
  std::memcpy(block, bytes, size);
  return adopt(block, size);
}

ByteSet ByteSet::adopt(void* heapBlock, std::size_t size) noexcept {
  ByteSet set;
  // The absent set never holds a block, so a block of size 0 is released here.
  if (size == 0) {
    heapRelease(heapBlock);
    return set;
  }
  set.data_ = static_cast<unsigned char*>(heapBlock);
  set.size_ = size;
  return set;
}

unsigned char* ByteSet::giveUpBlock() noexcept {
  // The set becomes absent; the caller now owns the block.
  size_ = 0;
  return std::exchange(data_, nullptr);
}

ByteSet::ByteSet(ByteSet&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ByteSet& ByteSet::operator=(ByteSet&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

ByteSet::~ByteSet() { release(); }

void ByteSet::release() noexcept {
  // data_ is null for the absent set, which heapRelease ignores.
  heapRelease(data_);
  data_ = nullptr;
  size_ = 0;
}
