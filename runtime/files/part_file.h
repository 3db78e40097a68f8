// A download written as "<final name>.brennic.part" beside its final name,
// and given that name only once it is complete: the final name never shows
// a half-written file, and no existing file is ever opened or overwritten
// but a part file of this tool's own name that no process holds (the
// leftover of a run that was killed).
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

  // Creates "<folder>\<name>.brennic.part" for writing, after discarding
  // the part file this one held; a leftover of that name is emptied and
  // taken. NameTaken when the final "<folder>\<name>" exists already, or
  // another running save holds that part file; CannotWrite also for a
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
  // tried again for up to 5 seconds; then Held, which leaves the complete
  // part file where it is, no longer this one's to remove. NameTaken (the
  // name was taken during the download) keeps it this one's, for
  // finishAs; any other refusal removes it and gives CannotWrite.
  // CannotWrite when nothing is open.
  FileFault finish();

  // The same, to `name` in the same folder, which becomes the final name:
  // for the part file open, or after a finish that gave NameTaken.
  FileFault finishAs(std::u16string_view name);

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
  FileFault rename();

  void* file_ = nullptr;
  bool awaitsName_ = false;  // closed whole, its final name taken
  // The final path and the part path, each ending in NUL.
  OwnedArray<wchar_t> paths_;
  std::int32_t partAt_ = 0;
  std::uint64_t written_ = 0;
};
