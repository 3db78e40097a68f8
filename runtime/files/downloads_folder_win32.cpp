// See folders.h. The known-folder call is looked up where it is needed, so
// that the program starts where shell32 lacks it.
#include <windows.h>
#include <objbase.h>

#include "runtime/files/folders.h"

namespace {

// FOLDERID_Downloads.
constexpr GUID kDownloadsFolder = {
    0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};
constexpr wchar_t kDownloadsName[] = L"\\Downloads";
constexpr DWORD kMostPath = 1024;

using KnownFolderPath = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, wchar_t**);

// Joins path and suffix into one NUL-ended array of length + suffixLength + 1 wide characters: a
// 10-character profile path with the 10-character "\Downloads" gives 21. The array is empty when
// memory is short.
OwnedArray<wchar_t> copyOf(const wchar_t* path, const wchar_t* suffix) {
  const std::int32_t length = lstrlenW(path);
  const std::int32_t suffixLength = lstrlenW(suffix);
  OwnedArray<wchar_t> copy = OwnedArray<wchar_t>::tryWithCount(length + suffixLength + 1);
  if (copy.isEmpty()) return copy;
  lstrcpyW(&copy[0], path);
  // Starts at the path's NUL, writing over it, and copies the suffix's own NUL as well.
  lstrcpyW(&copy[length], suffix);
  return copy;
}

OwnedArray<wchar_t> knownDownloadsFolder() {
  HMODULE shell = LoadLibraryA("shell32.dll");
  if (shell == nullptr) return {};
  OwnedArray<wchar_t> folder;
  const auto known = reinterpret_cast<KnownFolderPath>(
      reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetKnownFolderPath")));
  wchar_t* path = nullptr;
  // KF_FLAG_CREATE: a folder redirected elsewhere is made there.
  if (known != nullptr && SUCCEEDED(known(kDownloadsFolder, 0x00008000, nullptr, &path))) {
    folder = copyOf(path, L"");
  }
  // Freed whether or not the call succeeded; path is still null if the function was not found.
  CoTaskMemFree(path);
  FreeLibrary(shell);
  return folder;
}

OwnedArray<wchar_t> profileDownloadsFolder() {
  wchar_t profile[kMostPath];
  const DWORD length = GetEnvironmentVariableW(L"USERPROFILE", profile, kMostPath);
  // Zero means the variable is missing. A result of kMostPath or more is the size a longer value
  // would need, so the buffer did not hold it.
  if (length == 0 || length >= kMostPath) return {};
  return copyOf(profile, kDownloadsName);
}

}  // namespace

OwnedArray<wchar_t> downloadsFolder() {
  OwnedArray<wchar_t> folder = knownDownloadsFolder();
  if (folder.isEmpty()) folder = profileDownloadsFolder();
  // Either folder is made here, so a folder that cannot be made also gives an empty result.
  if (folder.isEmpty() || !makeFolders(folder.values())) return {};
  return fullPath(folder.values());
}
