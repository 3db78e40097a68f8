// The files of a run of saves, as both programs keep them: each sound
// downloaded into a part file in one folder, up to kMostFilesAtOnce side
// by side, kept open once whole until it is given its final name in turn,
// and marked as come from the Internet. The window may give a run up from
// its own thread: the part files under way or whole go at once. A full
// disk stops the downloads the same way, and leaves the whole files be.
#pragma once

#include <cstdint>

#include "lookup/list_progress.h"
#include "lookup/save_run.h"
#include "runtime/base/owned_array.h"
#include "runtime/files/part_file.h"

class SaveFiles {
 public:
  // As the files' bytes arrive, now and then, and as items are over: from
  // the threads of the downloads, one at a time.
  using Progress = void (*)(void* context, const ListProgress& progress);

  // Saves the files of `items` items into `folder`, a full path, NUL-ended.
  SaveFiles(OwnedArray<wchar_t> folder, std::int32_t items, Progress progress = nullptr,
            void* progressContext = nullptr);
  SaveFiles(const SaveFiles&) = delete;
  SaveFiles& operator=(const SaveFiles&) = delete;

  const wchar_t* folder() const { return folder_.values(); }
  // The memory for its items' table could not be had: no file can be saved.
  bool lacksMemory() const { return items_.isEmpty() && listProgress_.items() > 0; }
  // The final path of item `index`'s file once saved; empty before.
  const wchar_t* finalPath(std::int32_t index) const;
  // The path of item `index`'s part file when it was kept (Held); empty
  // else.
  const wchar_t* keptPath(std::int32_t index) const;

  // The steps of save_run.h, each with a SaveFiles as its context.
  static NameOpening openPart(void* context, std::int32_t slot, std::int32_t index,
                              const FileName& name, SaveFault& fault);
  static SaveFault download(void* context, std::int32_t slot, std::int32_t index,
                            const Text& address, FileAnswer& answer);
  static NameOpening finish(void* context, std::int32_t index, const Text& address,
                            const FileName& name, SaveFault& fault);

  // Item `index` is over without a file of its own, for the progress.
  void itemTold(std::int32_t index);
  // While one is held, no progress is told: a line written meanwhile is not
  // broken by one.
  class HeldProgress {
   public:
    explicit HeldProgress(SaveFiles& files);
    HeldProgress(const HeldProgress&) = delete;
    HeldProgress& operator=(const HeldProgress&) = delete;
    ~HeldProgress();

   private:
    SaveFiles& files_;
  };

  // From any thread: the downloads under way stop at their next write,
  // their part files go now, and no other is opened.
  void giveUp();
  bool givenUp() const;

 private:
  // One download under way.
  struct Slot {
    SaveFiles* files = nullptr;
    std::int32_t number = 0;                // its own, below kMostFilesAtOnce
    std::int32_t index = 0;                 // the item whose file it writes
    FileFault fileFault = FileFault::None;  // what stopped its download's writing
  };
  // What is kept of each item.
  struct Item {
    PartFile part;
    bool underWay = false;  // its part file open, being written or whole
    bool whole = false;     // its download ended well: the part awaits its name
    bool named = false;     // saved under its final name
    bool kept = false;      // whole but held by another program: left as it is
    bool over = false;
  };

  bool write(Slot& slot, const unsigned char* bytes, std::uint32_t size);
  // Stops the downloads under way and removes their part files, and for
  // a run given up the whole ones too; the lock held.
  void stopAll(FileFault why);
  void received(std::int32_t slot, std::uint64_t received, std::int64_t total);
  // Counts item `index` over once, from its file's `slot` or -1.
  void over(std::int32_t index, std::int32_t slot);

  OwnedArray<wchar_t> folder_;
  Progress progress_;
  void* progressContext_;
  OwnedArray<Item> items_;
  ListProgress listProgress_;
  Slot slots_[kMostFilesAtOnce];
  // A slim lock, guarding the part files' opening and their removal by
  // another thread, and the progress.
  void* lock_ = nullptr;
  // Why every download stops: given up (CannotWrite) or a full disk.
  mutable volatile long stopped_ = 0;
};
