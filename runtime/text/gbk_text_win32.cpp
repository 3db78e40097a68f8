// See gbk_text.h.
#include "runtime/text/gbk_text.h"

#include <windows.h>

#include "runtime/base/heap.h"
#include "runtime/text/character_step.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t's");

namespace {
constexpr UINT kGbk = 936;
}  // namespace

std::int32_t gbkToUtf16(std::string_view bytes, char16_t* out, std::int32_t room) {
  // A GBK character is one unit: take the bytes of at most `room` characters.
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  // Clamped to the int32 limit so that the walk's offsets and the int count passed below cannot
  // overflow.
  const std::int32_t length =
      bytes.size() < 0x7FFFFFFF ? static_cast<std::int32_t>(bytes.size()) : 0x7FFFFFFF;
  std::int32_t taken = 0;
  // Example: 'A', 0xC4 0xE3, 'B' with room 2 takes 3 bytes, 'A' and the pair, and leaves 'B' out
  // whole.
  for (std::int32_t characters = 0; taken < length && characters < room; ++characters) {
    taken += characterLength(at, length, taken);
  }
  if (taken == 0) return 0;
  // One unit per character taken keeps the result at most `room`; a failed conversion gives 0.
  return MultiByteToWideChar(kGbk, 0, bytes.data(), taken, reinterpret_cast<wchar_t*>(out), room);
}

Text gbkTextOf(const wchar_t* units, std::int32_t count) {
  if (count <= 0) return Text();
  // The call without a buffer only measures the length in bytes.
  const int length = WideCharToMultiByte(kGbk, 0, units, count, nullptr, 0, nullptr, nullptr);
  Text text = Text::tryWithLength(length);
  if (text.isAbsent()) return Text();
  const int written =
      WideCharToMultiByte(kGbk, 0, units, count, text.writableBytes(), length, nullptr, nullptr);
  if (written != length) return Text();
  return text;
}

WideText::WideText(std::string_view bytes) {
  // A GBK character of one or two bytes is one unit.
  const std::int32_t room =
      bytes.size() < 0x7FFFFFFE ? static_cast<std::int32_t>(bytes.size()) : 0x7FFFFFFE;
  // Each character, one or two bytes, gives one unit, so `room` units and one for the NUL are
  // enough.
  units_ =
      static_cast<wchar_t*>(heapAllocate(sizeof(wchar_t) * (static_cast<std::size_t>(room) + 1)));
  units_[gbkToUtf16(bytes, reinterpret_cast<char16_t*>(units_), room)] = L'\0';
}

WideText::~WideText() { heapRelease(units_); }
