// The program's texts are GBK bytes (code page 936); what the system shows
// and hands over is UTF-16. These are the only conversions between the two,
// and they name 936 themselves, never the system's ANSI code page, so that
// the texts read the same on every Windows.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/base/text.h"

// Decodes `bytes` as GBK: at most `room` units written at `out`, the bytes
// that do not fit left out whole characters at a time; the count written.
// A byte that begins no character gives the code page's default character.
std::int32_t gbkToUtf16(std::string_view bytes, char16_t* out, std::int32_t room);

// The `count` UTF-16 units at `units` as GBK, a character it lacks as its
// default character; the absent text when there are none or the memory for
// them cannot be had.
Text gbkTextOf(const wchar_t* units, std::int32_t count);

// A GBK text decoded into an owned, NUL-terminated UTF-16 block, for the
// system's wide calls.
class WideText {
 public:
  // `bytes` decoded; out of memory ends the program (heap.h).
  explicit WideText(std::string_view bytes);
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;
  ~WideText();

  const wchar_t* units() const noexcept { return units_; }

 private:
  wchar_t* units_;
};

// A short GBK text decoded on the stack: a literal of the program's own, or
// a report that must get through when memory is gone. Cut to `N` - 1 units.
template <std::int32_t N>
class ShortWideText {
 public:
  explicit ShortWideText(std::string_view bytes) noexcept {
    units_[gbkToUtf16(bytes, reinterpret_cast<char16_t*>(units_), N - 1)] = L'\0';
  }
  const wchar_t* units() const noexcept { return units_; }

 private:
  wchar_t units_[N];
};
