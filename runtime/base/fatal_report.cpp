// The texts of the fatal report, shared by both builds.
#include <cstring>

#include "runtime/base/fatal_report.h"

namespace {

// Appends `piece` at `*used`, cutting it to what `capacity` leaves.
void appendCut(char* out, std::size_t capacity, std::size_t* used, const char* piece,
               std::size_t pieceLength) {
  // One byte of `capacity` is always kept for the NUL. With capacity 8 and used 5, room is 2, so a
  // 4-byte piece is cut to 2 bytes. This holds because `used` starts at 0 and never passes
  // capacity - 1.
  std::size_t room = capacity - 1 - *used;
  std::size_t n = pieceLength < room ? pieceLength : room;
  std::memcpy(out + *used, piece, n);
  *used += n;
  out[*used] = '\0';
}

}  // namespace

void formatFatalReport(std::string_view message, char* out, std::size_t capacity) {
  static constexpr char kHeading[] = "运行时出错!\r\n\r\n";
  static constexpr char kLabel[] = "错误信息：";
  std::size_t used = 0;
  out[0] = '\0';
  appendCut(out, capacity, &used, kHeading, sizeof kHeading - 1);
  // An empty message gives the heading alone.
  if (message.empty()) return;
  appendCut(out, capacity, &used, kLabel, sizeof kLabel - 1);
  appendCut(out, capacity, &used, message.data(), message.size());
  appendCut(out, capacity, &used, "\r\n", 2);
}

void formatOutOfMemoryMessage(std::size_t bytes, char* out, std::size_t capacity) {
  static constexpr char kBefore[] = "分配 ";
  static constexpr char kAfter[] = " 字节内存失败!";
  char digits[24];
  std::size_t count = 0;
  // Digits are filled from the end of the buffer. A do-while makes 0 give "0", and 1024 fills
  // slots 23, 22, 21 and 20 with '4', '2', '0' and '1' for a count of 4. Twenty-four slots hold
  // the twenty digits of the largest 64-bit size.
  do {
    digits[sizeof digits - 1 - count++] = static_cast<char>('0' + bytes % 10);
    bytes /= 10;
  } while (bytes != 0);
  std::size_t used = 0;
  out[0] = '\0';
  appendCut(out, capacity, &used, kBefore, sizeof kBefore - 1);
  appendCut(out, capacity, &used, digits + sizeof digits - count, count);
  appendCut(out, capacity, &used, kAfter, sizeof kAfter - 1);
}
