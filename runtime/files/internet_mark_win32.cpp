#include <windows.h>

#include <cwchar>
#include <iterator>

#include "runtime/base/owned_array.h"
#include "runtime/files/internet_mark.h"
#include "runtime/files/long_path_win32.h"

namespace {

constexpr wchar_t kStream[] = L":Zone.Identifier";
constexpr char kHead[] = "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=";

void put(HANDLE file, const char* bytes, std::size_t size) {
  DWORD done = 0;
  WriteFile(file, bytes, static_cast<DWORD>(size), &done, nullptr);
}

// Where a file system has none, Wine among them, a stream's name would make
// a file of its own beside the marked one.
bool hasStreams(const wchar_t* path) {
  const auto room = static_cast<DWORD>(std::wcslen(path) + 1);
  auto root = OwnedArray<wchar_t>::tryWithCount(static_cast<std::int32_t>(room));
  DWORD flags = 0;
  return !root.isEmpty() && GetVolumePathNameW(path, &root[0], room) &&
         GetVolumeInformationW(root.values(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
         (flags & FILE_NAMED_STREAMS) != 0;
}

}  // namespace

void markFromInternet(const wchar_t* path, std::string_view address) {
  if (!hasStreams(CallPath(path).get())) return;
  const std::size_t length = std::wcslen(path);
  auto streamPath =
      OwnedArray<wchar_t>::tryWithCount(static_cast<std::int32_t>(length + std::size(kStream)));
  if (streamPath.isEmpty()) return;
  std::wmemcpy(&streamPath[0], path, length);
  std::wmemcpy(&streamPath[static_cast<std::int32_t>(length)], kStream, std::size(kStream));
  HANDLE file = CreateFileW(CallPath(streamPath.values()).get(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // A line break in the address would add lines of its own to the mark.
  std::size_t kept = 0;
  while (kept < address.size() && static_cast<unsigned char>(address[kept]) >= 0x20) ++kept;
  put(file, kHead, sizeof kHead - 1);
  put(file, address.data(), kept);
  put(file, "\r\n", 2);
  CloseHandle(file);
}
