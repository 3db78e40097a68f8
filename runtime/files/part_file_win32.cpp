#include <windows.h>

#include <cwchar>
#include <utility>

#include "runtime/files/folders.h"
#include "runtime/files/long_path_win32.h"
#include "runtime/files/part_file.h"

namespace {

constexpr wchar_t kPartEnding[] = L".brennic.part";
constexpr std::int32_t kPartEndingLength = sizeof kPartEnding / sizeof *kPartEnding - 1;
// A part file is made afresh under this ending beside a leftover, then
// renamed over it.
constexpr wchar_t kFreshEnding[] = L".new";
// How long a file held by another program (a virus scanner) is waited for.
constexpr DWORD kHeldFor = 5000;

// Not plain: a path, a stream, or one that the system would trim of its
// trailing dots and blanks (among them "." and "..").
bool isPlainName(std::u16string_view name) {
  if (name.empty() || name.size() > 0x7fff || name.back() == u'.' || name.back() == u' ') {
    return false;
  }
  for (char16_t unit : name) {
    if (unit == u'\\' || unit == u'/' || unit == u':' || unit == 0) return false;
  }
  return true;
}

FileFault faultOf(DWORD error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? FileFault::DiskFull
                                                                     : FileFault::CannotWrite;
}

bool isTakenError(DWORD error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// Shared for deletion, so that it can be renamed while still open and a
// save given up from another thread can remove it while a write is still
// under way; not for writing, so that another save's look at it tells that
// it is held.
HANDLE createPart(const wchar_t* path) {
  return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A part file that no process holds and that is not kept (read-only) is
// the leftover of a run that was killed. It is only looked at: through a
// link, the look reaches the link's target, which it never writes.
bool isLeftover(const wchar_t* part) {
  HANDLE look =
      CreateFileW(part, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (look == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool kept = !GetFileInformationByHandle(look, &information) ||
                    (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  CloseHandle(look);
  return !kept;
}

// `path` with `ending` after it, NUL-ended; empty when there is no memory.
template <std::size_t N>
OwnedArray<wchar_t> withEnding(const wchar_t* path, const wchar_t (&ending)[N]) {
  const auto length = static_cast<std::int32_t>(std::wcslen(path));
  OwnedArray<wchar_t> joined =
      OwnedArray<wchar_t>::tryWithCount(length + static_cast<std::int32_t>(N));
  if (joined.isEmpty()) return joined;
  for (std::int32_t at = 0; at < length; ++at) joined[at] = path[at];
  for (std::size_t at = 0; at < N; ++at)
    joined[length + static_cast<std::int32_t>(at)] = ending[at];
  return joined;
}

// A part file made afresh beside the leftover at `part` and renamed over
// it, which replaces the leftover's name, never what a link of that name
// leads to; null when that cannot be done.
HANDLE replaceLeftover(const wchar_t* part) {
  const OwnedArray<wchar_t> fresh = withEnding(part, kFreshEnding);
  if (fresh.isEmpty()) return nullptr;
  const CallPath freshPath(fresh.values());
  HANDLE file = createPart(freshPath.get());
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  if (!MoveFileExW(freshPath.get(), CallPath(part).get(), MOVEFILE_REPLACE_EXISTING)) {
    CloseHandle(file);
    DeleteFileW(freshPath.get());
    return nullptr;
  }
  return file;
}

// Whether the part file of the final path `final` is kept, and not `own`:
// its name stays the kept file's, for the day it can be renamed.
bool keptBeside(const wchar_t* final, const wchar_t* own) {
  const OwnedArray<wchar_t> part = withEnding(final, kPartEnding);
  if (part.isEmpty() || std::wcscmp(part.values(), own) == 0) return false;
  const DWORD attributes = GetFileAttributesW(CallPath(part.values()).get());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Marks a whole part file that cannot be renamed as kept, through its
// handle before it is closed: read-only, which no leftover is.
void markKept(HANDLE file) {
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = FILE_ATTRIBUTE_READONLY;
  SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
}

}  // namespace

PartFile::~PartFile() { discard(); }

PartOpening PartFile::open(const wchar_t* folder, std::u16string_view name) {
  discard();
  paths_ = {};
  written_ = 0;
  if (!isPlainName(name)) return PartOpening::CannotWrite;
  const OwnedArray<wchar_t> full = fullPath(folder);
  if (full.isEmpty()) return PartOpening::CannotWrite;
  const auto folderLength = static_cast<std::int32_t>(std::wcslen(full.values()));
  // "<folder>\<name>", its NUL, the same with the part ending, and its NUL.
  const std::int32_t finalLength = folderLength + 1 + static_cast<std::int32_t>(name.size());
  OwnedArray<wchar_t> paths =
      OwnedArray<wchar_t>::tryWithCount(2 * finalLength + kPartEndingLength + 2);
  if (paths.isEmpty()) return PartOpening::CannotWrite;
  std::int32_t at = 0;
  for (; at < folderLength; ++at) paths[at] = full[at];
  if (at > 0 && paths[at - 1] != L'\\') paths[at++] = L'\\';
  for (char16_t unit : name) paths[at++] = static_cast<wchar_t>(unit);
  paths[at++] = 0;
  partAt_ = at;
  for (std::int32_t i = 0; i + 1 < partAt_; ++i) paths[at++] = paths[i];
  for (wchar_t unit : kPartEnding) paths[at++] = unit;
  paths_ = std::move(paths);

  if (GetFileAttributesW(CallPath(finalPath()).get()) != INVALID_FILE_ATTRIBUTES) {
    return PartOpening::NameTaken;
  }
  const CallPath part(partPath());
  HANDLE file = createPart(part.get());
  if (file == INVALID_HANDLE_VALUE && isTakenError(GetLastError())) {
    if (!isLeftover(part.get())) return PartOpening::NameTaken;
    file = replaceLeftover(partPath());
    if (file == nullptr) return PartOpening::NameTaken;
  }
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (isTakenError(error)) return PartOpening::NameTaken;
    return faultOf(error) == FileFault::DiskFull ? PartOpening::DiskFull : PartOpening::CannotWrite;
  }
  file_ = file;
  return PartOpening::Opened;
}

FileFault PartFile::write(const void* bytes, std::uint32_t size) {
  if (file_ == nullptr) return FileFault::CannotWrite;
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    DWORD done = 0;
    if (!WriteFile(file_, at, size, &done, nullptr)) return faultOf(GetLastError());
    if (done == 0) return FileFault::CannotWrite;
    at += done;
    size -= done;
    written_ += done;
  }
  return FileFault::None;
}

FileFault PartFile::startOver() {
  if (file_ == nullptr) return FileFault::CannotWrite;
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(file_, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) {
    return faultOf(GetLastError());
  }
  written_ = 0;
  return FileFault::None;
}

FileFault PartFile::finish() {
  if (file_ == nullptr) return FileFault::CannotWrite;
  return rename();
}

FileFault PartFile::finishAs(std::u16string_view name) {
  if (file_ == nullptr || !isPlainName(name)) return FileFault::CannotWrite;
  const wchar_t* final = finalPath();
  std::int32_t folderLength = 0;
  for (std::int32_t at = 0; final[at] != 0; ++at) {
    if (final[at] == L'\\') folderLength = at + 1;
  }
  const auto partLength = static_cast<std::int32_t>(std::wcslen(partPath()));
  OwnedArray<wchar_t> paths = OwnedArray<wchar_t>::tryWithCount(
      folderLength + static_cast<std::int32_t>(name.size()) + partLength + 2);
  if (paths.isEmpty()) return FileFault::CannotWrite;
  std::int32_t at = 0;
  for (; at < folderLength; ++at) paths[at] = final[at];
  for (char16_t unit : name) paths[at++] = static_cast<wchar_t>(unit);
  paths[at++] = 0;
  const std::int32_t partAt = at;
  for (std::int32_t i = 0; i <= partLength; ++i) paths[at++] = partPath()[i];
  paths_ = std::move(paths);
  partAt_ = partAt;
  return rename();
}

// Renamed while still open, so that nothing can take the part file between
// its last byte and its final name; closed once renamed, or once kept.
FileFault PartFile::rename() {
  if (keptBeside(finalPath(), partPath())) return FileFault::NameTaken;
  const CallPath part(partPath());
  const CallPath final(finalPath());
  const DWORD start = GetTickCount();
  while (!MoveFileExW(part.get(), final.get(), 0)) {
    const DWORD error = GetLastError();
    if (isTakenError(error)) return FileFault::NameTaken;
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
        error != ERROR_LOCK_VIOLATION) {
      discard();
      return FileFault::CannotWrite;
    }
    if (GetTickCount() - start >= kHeldFor) {
      markKept(file_);
      CloseHandle(std::exchange(file_, nullptr));
      return FileFault::Held;
    }
    Sleep(100);
  }
  CloseHandle(std::exchange(file_, nullptr));
  return FileFault::None;
}

void PartFile::discard() noexcept {
  if (file_ == nullptr) return;
  CloseHandle(file_);
  file_ = nullptr;
  DeleteFileW(CallPath(partPath()).get());
}

void PartFile::removeUnderWay() const noexcept {
  if (!paths_.isEmpty()) DeleteFileW(CallPath(partPath()).get());
}

const wchar_t* PartFile::finalPath() const noexcept {
  return paths_.isEmpty() ? L"" : paths_.values();
}

const wchar_t* PartFile::partPath() const noexcept {
  return paths_.isEmpty() ? L"" : paths_.values() + partAt_;
}
