// The files of a run of saves, as both programs keep them: each sound
// downloaded into a part file in one folder, given its final name once
// whole, and marked as come from the Internet. The window may give a run
// up from its own thread: the part file under way goes at once.
#pragma once

#include <cstdint>

#include "lookup/save_run.h"
#include "runtime/base/owned_array.h"
#include "runtime/files/part_file.h"

class SaveFiles {
 public:
  // As a download begins (0 of -1), and as its bytes arrive, now and then:
  // `total` is -1 when unknown.
  using Progress = void (*)(void* context, std::int32_t index, std::uint64_t received,
                            std::int64_t total);

  // Saves into `folder`, a full path, NUL-ended.
  explicit SaveFiles(OwnedArray<wchar_t> folder, Progress progress = nullptr,
                     void* progressContext = nullptr);
  SaveFiles(const SaveFiles&) = delete;
  SaveFiles& operator=(const SaveFiles&) = delete;

  const wchar_t* folder() const { return folder_.values(); }
  // The final path of the last file opened.
  const wchar_t* finalPath() const { return part_.finalPath(); }

  // The steps of save_run.h, each with a SaveFiles as its context.
  static NameOpening openPart(void* context, const FileName& name, SaveFault& fault);
  static SaveFault download(void* context, std::int32_t index, const Text& address,
                            const FileName& name);

  // From any thread: the download under way stops at its next write, its
  // part file goes now, and no other is opened.
  void giveUp();
  bool givenUp() const;

 private:
  bool write(const unsigned char* bytes, std::uint32_t size);
  // Gives the whole part file its final name, or the next free one
  // numbered from `name`.
  FileFault finish(const FileName& name);

  OwnedArray<wchar_t> folder_;
  Progress progress_;
  void* progressContext_;
  std::int32_t index_ = 0;
  PartFile part_;
  FileFault fileFault_ = FileFault::None;  // what stopped the last download's writing
  // A slim lock, guarding the part file's opening and its removal by
  // another thread.
  void* lock_ = nullptr;
  bool partUnderWay_ = false;
  mutable volatile long givenUp_ = 0;
};
