// See global_text_win32.h. A block's size bounds every read: its text need
// not end in a NUL.
#include "runtime/window/global_text_win32.h"

#include <cstdint>

#include "runtime/text/gbk_text.h"

namespace {

// A block locked for reading while the object lives.
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL block)
      : block_(block), bytes_(block != nullptr ? GlobalLock(block) : nullptr) {}
  ~LockedBlock() {
    if (bytes_ != nullptr) GlobalUnlock(block_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  const void* bytes() const { return bytes_; }
  SIZE_T size() const { return bytes_ != nullptr ? GlobalSize(block_) : 0; }

 private:
  HGLOBAL block_;
  void* bytes_;
};

// The count of units before the first NUL among `count`; -1 when it is more
// than a text can hold, and the block is then not read.
template <typename Unit>
int unitsBeforeNul(const Unit* units, SIZE_T count) {
  SIZE_T n = 0;
  while (n < count && units[n] != 0) ++n;
  return n < static_cast<SIZE_T>(INT32_MAX) ? static_cast<int>(n) : -1;
}

}  // namespace

Text textOfAnsiBlock(HGLOBAL block) {
  LockedBlock locked(block);
  if (locked.bytes() == nullptr) return Text();
  const char* bytes = static_cast<const char*>(locked.bytes());
  const int length = unitsBeforeNul(bytes, locked.size());
  if (length < 0) return Text();
  Text text = Text::tryWithLength(length);
  if (text.isAbsent()) return Text();
  CopyMemory(text.writableBytes(), bytes, static_cast<SIZE_T>(length));
  return text;
}

Text textOfWideBlock(HGLOBAL block) {
  LockedBlock locked(block);
  if (locked.bytes() == nullptr) return Text();
  const wchar_t* units = static_cast<const wchar_t*>(locked.bytes());
  const int count = unitsBeforeNul(units, locked.size() / sizeof(wchar_t));
  return gbkTextOf(units, count);
}
