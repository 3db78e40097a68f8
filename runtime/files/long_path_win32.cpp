/*
 * CallPath points at the caller's path while it is short, and at its own prefixed copy otherwise.
 * Both that path and the CallPath must outlive every use of get().
 */
#include "runtime/files/long_path_win32.h"

#include <windows.h>

#include <cwchar>

namespace {

// CreateDirectoryW takes the least in its plain form: 12 less than MAX_PATH.
constexpr std::size_t kPlainLimit = MAX_PATH - 12;

}  // namespace

CallPath::CallPath(const wchar_t* full) noexcept : path_(full) {
  const std::size_t length = std::wcslen(full);
  const bool fromTwoSlashes = full[0] == L'\\' && full[1] == L'\\';
  if (length < kPlainLimit || (fromTwoSlashes && (full[2] == L'?' || full[2] == L'.'))) return;
  // "\\server\share" becomes "\\?\UNC\server\share"; "C:\x" becomes "\\?\C:\x".
  const wchar_t* prefix = fromTwoSlashes ? L"\\\\?\\UNC" : L"\\\\?\\";
  // Skipping one backslash turns "\\server\share" into "\server\share", which then follows
  // "\\?\UNC" directly.
  const wchar_t* rest = fromTwoSlashes ? full + 1 : full;
  const std::size_t prefixLength = std::wcslen(prefix);
  const std::size_t restLength = std::wcslen(rest);
  longForm_ =
      OwnedArray<wchar_t>::tryWithCount(static_cast<std::int32_t>(prefixLength + restLength + 1));
  if (longForm_.isEmpty()) return;
  std::wmemcpy(&longForm_[0], prefix, prefixLength);
  std::wmemcpy(&longForm_[static_cast<std::int32_t>(prefixLength)], rest, restLength + 1);
  path_ = longForm_.values();
}
