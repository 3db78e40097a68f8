#include <windows.h>

#include "runtime/files/folders.h"
#include "runtime/files/long_path_win32.h"

namespace {

// The length of the part of a full path that is never made: "C:\", or the
// "\\server\share\" and "\\?\C:\" that end at the fourth backslash.
std::int32_t rootLength(const wchar_t* path) {
  if (path[0] != L'\\' || path[1] != L'\\') return path[0] != 0 && path[1] == L':' ? 3 : 0;
  std::int32_t at = 0;
  for (int backslashes = 0; path[at] != 0 && backslashes < 4; ++at) {
    if (path[at] == L'\\') ++backslashes;
  }
  return at;
}

}  // namespace

OwnedArray<wchar_t> fullPath(const wchar_t* folder) {
  const DWORD needed = GetFullPathNameW(folder, 0, nullptr, nullptr);
  if (needed == 0 || needed > 0x8000) return {};
  OwnedArray<wchar_t> full = OwnedArray<wchar_t>::tryWithCount(static_cast<std::int32_t>(needed));
  if (full.isEmpty()) return full;
  const DWORD got = GetFullPathNameW(folder, needed, &full[0], nullptr);
  if (got == 0 || got >= needed) return {};
  return full;
}

bool makeFolders(const wchar_t* folder) {
  OwnedArray<wchar_t> full = fullPath(folder);
  if (full.isEmpty()) return false;
  wchar_t* path = &full[0];
  // Each parent in turn; one that exists already refuses, which is no fault.
  for (std::int32_t at = rootLength(path); path[at] != 0; ++at) {
    if (path[at] != L'\\') continue;
    path[at] = 0;
    CreateDirectoryW(CallPath(path).get(), nullptr);
    path[at] = L'\\';
  }
  const CallPath whole(path);
  CreateDirectoryW(whole.get(), nullptr);
  const DWORD attributes = GetFileAttributesW(whole.get());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
