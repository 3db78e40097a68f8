// A download written as "<final name>.part" beside its final name, and given
// that name only once it is complete: the final name never shows a
// half-written file, and no existing file is ever opened or overwritten.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/base/owned_array.h"

// What a write or the finish met. NameTaken: another file got the final
// name after the part file was opened.
enum class FileFault { None, DiskFull, CannotWrite, Held, NameTaken };

enum class PartOpening { Opened, NameTaken, DiskFull, CannotWrite };

class PartFile {
 public:
  PartFile() = default;
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  // A part file neither finished nor discarded is removed.
  ~PartFile();

  // Creates "<folder>\<name>.part" as a new file, for writing, after
  // discarding the part file this one held. NameTaken when that part file
  // or the final "<folder>\<name>" exists already; CannotWrite also for a
  // name that is not one plain name (empty, holding \ / : or NUL, or
  // ending in a dot or a blank).
  PartOpening open(const wchar_t* folder, std::u16string_view name);

  // Writes all of `bytes`. DiskFull for a full disk, else CannotWrite; the
  // part file then stays open, for the owner to discard.
  FileFault write(const void* bytes, std::uint32_t size);

  // Back to 0 bytes, for an answer that sends the whole file again.
  FileFault startOver();

  std::uint64_t written() const noexcept { return written_; }

  // Closes the part file and renames it to the final name, never over an
  // existing file. A refusal because another program holds the file is
  // tried again for up to 5 seconds; then Held. Held and NameTaken leave
  // the complete part file where it is, no longer this one's to remove;
  // any other refusal removes it and gives CannotWrite. CannotWrite when
  // nothing is open.
  FileFault finish();

  // Closes and removes the part file; nothing when none is open.
  void discard() noexcept;

  // Removes the part file, open or not, without closing it: the system
  // takes it away once it is closed, the process's end included. For
  // another thread than the writer's, while the owner keeps the part file
  // from being opened or finished.
  void removeUnderWay() const noexcept;

  // The full paths; empty before the first open.
  const wchar_t* finalPath() const noexcept;
  const wchar_t* partPath() const noexcept;

 private:
  void* file_ = nullptr;
  // The final path and the part path, each ending in NUL.
  OwnedArray<wchar_t> paths_;
  std::int32_t partAt_ = 0;
  std::uint64_t written_ = 0;
};
