// Text and ByteSet, the runtime's two value types: they move, and are never
// copied behind the caller's back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class ByteSet;

// Bytes in the ANSI code page up to the first NUL: a borrowed literal, never
// released, or an owned heap block, released once.
class Text {
 public:
  // The absent text.
  constexpr Text() noexcept = default;

  // Borrows a literal (or any character array that outlives the Text): no
  // copy, and nothing to release. The text ends at the array's first NUL.
  template <std::size_t N>
  constexpr Text(const char (&literal)[N]) noexcept  // NOLINT: implicit on purpose
      : bytes_(literal), length_(lengthWithin(literal, N)) {}

  // A new owned text holding the bytes before the first NUL among the
  // `length` bytes at `bytes`; an empty run gives the absent text.
  static Text copyOf(const char* bytes, std::size_t length);

  // A new owned text of `length` bytes for the caller to fill through
  // writableBytes(); its terminating NUL is in place already. The caller
  // must write no NUL byte into it. A length of 0 gives the absent text.
  static Text withLength(std::int32_t length);

  // Like withLength, but the absent text when the memory cannot be had,
  // where withLength ends the program.
  static Text tryWithLength(std::int32_t length) noexcept;

  // The bytes before the set's first NUL, in the set's own block: trimmed
  // to them when that works, or grown by one byte for the terminating NUL
  // when the set holds none; copied only when it cannot grow. The absent
  // text when no memory can be had, or the bytes are more than a text can
  // count. Never ends the program; the set is left absent.
  static Text takeOver(ByteSet&& bytes) noexcept;

  Text(Text&& other) noexcept;
  Text& operator=(Text&& other) noexcept;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text();

  // Never null: the absent text reads as "".
  const char* bytes() const noexcept { return bytes_ != nullptr ? bytes_ : ""; }
  std::int32_t length() const noexcept { return length_; }
  bool isAbsent() const noexcept { return bytes_ == nullptr; }
  bool isOwned() const noexcept { return owned_; }
  std::string_view view() const noexcept {
    return std::string_view(bytes(), static_cast<std::size_t>(length_));
  }

  // Only for a text made by withLength().
  char* writableBytes() noexcept { return owned_ ? const_cast<char*>(bytes_) : nullptr; }

  // Only for a text made by withLength(), filled up to `length` bytes: ends
  // it there, giving the unused bytes back to the heap. A length of 0 gives
  // the absent text.
  void shortenTo(std::int32_t length) noexcept;

 private:
  static constexpr std::int32_t lengthWithin(const char* bytes, std::size_t capacity) noexcept {
    std::size_t n = 0;
    while (n < capacity && bytes[n] != '\0') ++n;
    return static_cast<std::int32_t>(n);
  }
  void release() noexcept;

  const char* bytes_ = nullptr;
  std::int32_t length_ = 0;
  bool owned_ = false;
};

// A counted run of bytes that may hold NUL bytes, always owned.
class ByteSet {
 public:
  // The absent set.
  constexpr ByteSet() noexcept = default;

  // A new set holding a copy of the `size` bytes at `bytes`; a size of 0
  // gives the absent set. Out of memory ends the program (heap.h).
  static ByteSet copyOf(const void* bytes, std::size_t size);

  // Takes over a block from heapAllocate/heapTryAllocate holding `size`
  // bytes; a size of 0 releases the block and gives the absent set.
  static ByteSet adopt(void* heapBlock, std::size_t size) noexcept;

  ByteSet(ByteSet&& other) noexcept;
  ByteSet& operator=(ByteSet&& other) noexcept;
  ByteSet(const ByteSet&) = delete;
  ByteSet& operator=(const ByteSet&) = delete;
  ~ByteSet();

  // Hands the block to the caller, who releases it with heapRelease, and
  // leaves the set absent.
  unsigned char* giveUpBlock() noexcept;

  const unsigned char* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  bool isAbsent() const noexcept { return data_ == nullptr; }

 private:
  void release() noexcept;

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};
