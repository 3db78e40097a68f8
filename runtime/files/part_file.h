// A download written as "<final name>.brennic.part" beside its final name,
// and given that name only once it is complete: the final name never shows
// a half-written file, and no existing file is ever opened or overwritten.
// A part file of this tool's own name that no process holds and that is
// not kept (the leftover of a run that was killed) is replaced by a new
// one, never written, nor what a link of its name leads to. A whole part
// file that could not be renamed is kept: read-only, never taken again.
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
  // the part file this one held; a leftover of that name is replaced.
  // NameTaken when the final "<folder>\<name>" exists already, or that part
  // file is held (by another running save) or kept; CannotWrite also for a
  // name that is not one plain name (empty, holding \ / : or NUL, or
  // ending in a dot or a blank).
  PartOpening open(const wchar_t* folder, std::u16string_view name);

  // Writes all of `bytes`. DiskFull for a full disk, else CannotWrite; the
  // part file then stays open, for the owner to discard.
  FileFault write(const void* bytes, std::uint32_t size);

  // Back to 0 bytes, for an answer that sends the whole file again.
  FileFault startOver();

  std::uint64_t written() const noexcept { return written_; }

  // Renames the part file, still open, to the final name, never over an
  // existing file, and closes it. A refusal because another program holds
  // the file is tried again for up to 5 seconds; then Held, which leaves
  // the complete part file where it is, marked kept and no longer this
  // one's to remove. NameTaken (the name was taken during the download)
  // keeps it open, for finishAs; any other refusal removes it and gives
  // CannotWrite. CannotWrite when nothing is open.
  FileFault finish();

  // The same, to `name` in the same folder, which becomes the final name.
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

  void* file_ = nullptr;  // open from its opening until it is renamed, kept or discarded
  // The final path and the part path, each ending in NUL.
  OwnedArray<wchar_t> paths_;
  std::int32_t partAt_ = 0;
  std::uint64_t written_ = 0;
};
