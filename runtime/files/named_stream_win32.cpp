// The real side of named_stream.h.
#include <windows.h>

#include <cwchar>

#include "runtime/base/owned_array.h"
#include "runtime/files/long_path_win32.h"
#include "runtime/files/named_stream.h"

namespace {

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

void writeNamedStream(const wchar_t* path, const wchar_t* stream, std::string_view bytes) {
  if (!hasStreams(CallPath(path).get())) return;
  const std::size_t length = std::wcslen(path);
  const std::size_t streamLength = std::wcslen(stream);
  // "<path>:<stream>" and its NUL.
  auto streamPath =
      OwnedArray<wchar_t>::tryWithCount(static_cast<std::int32_t>(length + 1 + streamLength + 1));
  if (streamPath.isEmpty()) return;
  std::wmemcpy(&streamPath[0], path, length);
  streamPath[static_cast<std::int32_t>(length)] = L':';
  std::wmemcpy(&streamPath[static_cast<std::int32_t>(length + 1)], stream, streamLength + 1);
  HANDLE file = CreateFileW(CallPath(streamPath.values()).get(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD done = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(file);
}
