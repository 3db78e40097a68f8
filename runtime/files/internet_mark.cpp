/*
 * Builds the whole Zone.Identifier text in one buffer and hands it to writeNamedStream, which
 * decides whether the file's volume can keep it.
 */
#include <cstring>

#include "runtime/base/owned_array.h"
#include "runtime/files/internet_mark.h"
#include "runtime/files/named_stream.h"

namespace {

constexpr char kHead[] = "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=";
constexpr char kEnd[] = "\r\n";

}  // namespace

void markFromInternet(const wchar_t* path, std::string_view address) {
  // A line break in the address would add lines of its own to the mark.
  std::size_t kept = 0;
  while (kept < address.size() && static_cast<unsigned char>(address[kept]) >= 0x20) ++kept;
  // 34 head bytes, the kept part of the address, and 2 for the line end; there is no NUL, since
  // the size travels with the view.
  const std::size_t size = sizeof kHead - 1 + kept + sizeof kEnd - 1;
  auto mark = OwnedArray<char>::tryWithCount(static_cast<std::int32_t>(size));
  if (mark.isEmpty()) return;
  std::memcpy(&mark[0], kHead, sizeof kHead - 1);
  if (kept > 0) std::memcpy(&mark[sizeof kHead - 1], address.data(), kept);
  std::memcpy(&mark[static_cast<std::int32_t>(sizeof kHead - 1 + kept)], kEnd, sizeof kEnd - 1);
  writeNamedStream(path, L"Zone.Identifier", std::string_view(mark.values(), size));
}
