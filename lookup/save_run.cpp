// See save_run.h.
#include "lookup/save_run.h"

#include <utility>

#include "lookup/lookup_run.h"
#include "runtime/base/owned_array.h"

std::string_view saveFaultText(SaveFault fault) {
  switch (fault) {
    case SaveFault::None:
      return "";
    case SaveFault::DiskFull:
      return "磁盘空间不足";
    case SaveFault::CannotWrite:
      return "无法写入";
    case SaveFault::NotAudio:
      return "不是音频文件";
    case SaveFault::TooLarge:
      return "文件过大";
    case SaveFault::Broken:
      return "连接中断";
    case SaveFault::NoDownload:
    case SaveFault::Expired:
      return "下载失败";
    case SaveFault::Held:
      return "文件被其他程序占用，已下载的文件留作 ";
  }
  return "";
}

namespace {

// Offers `name`, numbered while it is taken, to `step` (an opening or a
// finish): the fault it came to.
template <typename Step>
SaveFault offerName(const FileName& name, Step step) {
  SaveFault fault = SaveFault::None;
  NameOpening opening = NameOpening::Failed;
  offerNumberedNames(name, [&](const FileName& tried) {
    opening = step(tried, fault);
    return opening == NameOpening::NameTaken;
  });
  switch (opening) {
    case NameOpening::Opened:
      return SaveFault::None;
    case NameOpening::Failed:
      return fault;
    case NameOpening::NameTaken:
      break;
  }
  return SaveFault::CannotWrite;
}

enum class FileState : std::uint8_t { Unanswered, Waiting, Downloading, Over };

struct ItemFile {
  FileState state = FileState::Unanswered;
  Text address;                                                  // while Waiting, and while whole
  Text title;                                                    // the answer's, raw
  SavedItem item = {AnswerOutcome::NoAddress, SaveFault::None};  // once Over
  bool whole = false;  // Over, its file whole and to be named in turn
  FileName name;       // the name it is to have, while whole
};

class SaveRun;

// A file under way in one of the run's file slots.
struct FileJob {
  SaveRun* run = nullptr;
  std::int32_t slot = 0;  // the job's own, below kMostFilesAtOnce
  bool busy = false;
  bool renewed = false;  // its sound was looked up once more
  std::int32_t index = 0;
  Text address;
  SaveFault fault = SaveFault::None;  // written by the download's thread
  FileAnswer answer;                  // the same
};

// One thread drives it: the lookups' run calls it back as bodies come in
// order, and through the pool below, which takes the files' ends too.
class SaveRun {
 public:
  SaveRun(const std::string_view* numbers, std::int32_t count, const Text* urls,
          const SaveSteps& steps, OwnedArray<ItemFile> items)
      : numbers_(numbers), count_(count), urls_(urls), steps_(steps), items_(std::move(items)) {
    jobs_ = steps.jobs < 1 ? 1 : steps.jobs > kMostFetchSlots ? kMostFetchSlots : steps.jobs;
    const bool sideBySide = steps.lookUps != nullptr && steps.lookUps->startWork != nullptr;
    filesAtOnce_ = !sideBySide ? 1 : jobs_ < kMostFilesAtOnce ? jobs_ : kMostFilesAtOnce;
    for (std::int32_t slot = 0; slot < kMostFilesAtOnce; ++slot) {
      files_[slot].run = this;
      files_[slot].slot = slot;
    }
    for (std::int32_t slot = 0; slot < kMostFetchSlots; ++slot) {
      lookupIn_[slot] = -1;
      fileIn_[slot] = -1;
    }
  }

  std::int32_t go() {
    const LookupRunSteps lookups = {steps_.lookUp, steps_.started, answered,
                                    this,          nullptr,        othersHeld};
    if (steps_.lookUps == nullptr) {
      runLookups(urls_, count_, lookups);
    } else {
      const FetchPool pool = {startLookup, nextEnd, now, steps_.lookUps->longestWait, this};
      runLookups(urls_, count_, pool, jobs_, lookups);
    }
    finishFiles();
    if (unheard_) return told_;
    // The items after a full disk, or after a service gone, are told unasked.
    const SavedItem unasked = diskFull_ ? SavedItem{AnswerOutcome::Address, SaveFault::DiskFull}
                                        : SavedItem{AnswerOutcome::NoAddress, SaveFault::None};
    while (told_ < count_) {
      const std::int32_t index = told_++;
      if (!tell(index, items_[index].state == FileState::Over ? nullptr : &unasked)) return told_;
    }
    return count_;
  }

 private:
  bool stopping() const { return unheard_ || diskFull_; }

  // --- the lookups' steps ---

  static bool answered(void* context, std::int32_t index, ByteSet body) {
    SaveRun& run = *static_cast<SaveRun*>(context);
    ItemFile& file = run.items_[index];
    const AnswerOutcome outcome = settleBody(std::move(body), file.address, &file.title);
    run.answered_ = index + 1;
    if (run.diskFull_) {
      // Told as the items after a full disk are, unasked.
      run.over(index, {AnswerOutcome::Address, SaveFault::DiskFull});
    } else if (outcome != AnswerOutcome::Address) {
      run.over(index, {outcome, SaveFault::None});
    } else {
      file.state = FileState::Waiting;
      ++run.waiting_;
    }
    run.tellInOrder();
    run.startFiles();
    return !run.stopping();
  }

  // The files under way, and those whose address waits for a slot, hold
  // slots the lookups ahead give way to.
  static std::int32_t othersHeld(void* context) {
    const SaveRun& run = *static_cast<const SaveRun*>(context);
    return run.filesUnderWay_ + (run.stopping() ? 0 : run.waiting_);
  }

  // --- the pool the lookups see: the given one, less the files' slots ---

  static bool startLookup(void* self, std::int32_t slot, const Text& url, std::uint32_t wait,
                          std::uint32_t bound) {
    SaveRun& run = *static_cast<SaveRun*>(self);
    if (run.stopping()) return false;
    const FetchPool& pool = *run.steps_.lookUps;
    const std::int32_t real = run.freeSlot();
    if (real < 0 || !pool.start(pool.self, real, url, wait, bound)) return false;
    run.lookupIn_[real] = slot;
    ++run.lookupsUnderWay_;
    return true;
  }

  static std::int32_t nextEnd(void* self, Fetched& fetched) {
    SaveRun& run = *static_cast<SaveRun*>(self);
    const std::int32_t slot = run.takeNextEnd(fetched);
    run.tellInOrder();
    run.startFiles();
    return slot;
  }

  static std::uint64_t now(void* self) {
    const FetchPool& pool = *static_cast<SaveRun*>(self)->steps_.lookUps;
    return pool.now(pool.self);
  }

  // The slot of the lookup that ended, or kOthersSlot for a file, whose
  // end is taken here.
  std::int32_t takeNextEnd(Fetched& fetched) {
    const FetchPool& pool = *steps_.lookUps;
    const std::int32_t real = pool.next(pool.self, fetched);
    if (fileIn_[real] >= 0) {
      fileEnded(files_[std::exchange(fileIn_[real], -1)]);
      return kOthersSlot;
    }
    --lookupsUnderWay_;
    return std::exchange(lookupIn_[real], -1);
  }

  std::int32_t freeSlot() const {
    for (std::int32_t slot = 0; slot < kMostFetchSlots; ++slot) {
      if (lookupIn_[slot] < 0 && fileIn_[slot] < 0) return slot;
    }
    return -1;
  }

  // --- the files ---

  // Starts the files waiting, in the items' order, while there is room.
  void startFiles() {
    while (!stopping() && filesUnderWay_ < filesAtOnce_ &&
           filesUnderWay_ + lookupsUnderWay_ < jobs_) {
      while (nextFile_ < answered_ && items_[nextFile_].state != FileState::Waiting) ++nextFile_;
      if (nextFile_ >= answered_) return;
      std::int32_t slot = 0;
      while (files_[slot].busy) ++slot;
      FileJob& job = files_[slot];
      ItemFile& file = items_[nextFile_];
      file.state = FileState::Downloading;
      --waiting_;
      job.index = nextFile_++;
      job.address = std::move(file.address);
      job.renewed = false;
      begin(job);
      // A file that could not begin, or was downloaded in turn, is over.
      tellInOrder();
    }
  }

  static void download(void* context) {
    FileJob& job = *static_cast<FileJob*>(context);
    const SaveSteps& steps = job.run->steps_;
    job.fault = steps.download(steps.files, job.slot, job.index, job.address, job.answer);
  }

  // The name item `index` is to have: from what its lookup said, and what
  // its file's answer said once it came.
  FileName nameOf(std::int32_t index, const Text& address, const FileAnswer* answer) const {
    NameSources sources = {numbers_[index], items_[index].title.view(), {}, {}, address.view(), {}};
    if (answer != nullptr) {
      sources.disposition = answer->disposition;
      sources.reached = answer->reached;
      sources.contentType = answer->contentType;
    }
    return chosenFileName(sources, steps_.ansi);
  }

  // Opens the job's part file, under the name known before its answer,
  // and begins its download beside the others, or here when the pool runs
  // no work.
  void begin(FileJob& job) {
    job.busy = true;
    ++filesUnderWay_;
    job.fault = offerName(nameOf(job.index, job.address, nullptr),
                          [&](const FileName& tried, SaveFault& fault) {
                            return steps_.openPart(steps_.files, job.slot, job.index, tried, fault);
                          });
    if (job.fault == SaveFault::None) {
      const FetchPool* pool = steps_.lookUps;
      const std::int32_t real = pool == nullptr ? -1 : freeSlot();
      if (real >= 0 && pool->startWork != nullptr &&
          pool->startWork(pool->self, real, download, &job)) {
        fileIn_[real] = job.slot;
        return;
      }
      download(&job);
    }
    fileEnded(job);
  }

  void fileEnded(FileJob& job) {
    job.busy = false;
    --filesUnderWay_;
    SaveFault fault = job.fault;
    // An address looked up ahead may have expired by the time its file is asked for.
    if (fault == SaveFault::Expired && steps_.lookUps != nullptr && !job.renewed && !stopping()) {
      job.renewed = true;
      Text renewed;
      Text& title = items_[job.index].title;
      if (settleBody(steps_.lookUp(urls_[job.index]).body, renewed, &title) ==
          AnswerOutcome::Address) {
        job.address = std::move(renewed);
        return begin(job);
      }
    }
    if (fault == SaveFault::Expired) fault = SaveFault::NoDownload;
    if (fault == SaveFault::DiskFull) diskFull_ = true;
    over(job.index, {AnswerOutcome::Address, fault});
    if (fault == SaveFault::None) {
      ItemFile& file = items_[job.index];
      file.name = nameOf(job.index, job.address, &job.answer);
      file.address = std::move(job.address);
      file.whole = true;
    }
  }

  // Waits for the files under way, and starts those waiting while it may.
  void finishFiles() {
    for (;;) {
      tellInOrder();
      startFiles();
      if (filesUnderWay_ == 0) return;
      Fetched fetched;
      takeNextEnd(fetched);
    }
  }

  void over(std::int32_t index, const SavedItem& item) {
    items_[index].state = FileState::Over;
    items_[index].item = item;
  }

  void tellInOrder() {
    while (!unheard_ && told_ < count_ && items_[told_].state == FileState::Over) {
      const std::int32_t index = told_++;
      unheard_ = !tell(index, nullptr);
    }
  }

  // Tells item `index` what it came to, or `unasked`; a whole file is
  // named first, so that the names are taken in the items' order.
  bool tell(std::int32_t index, const SavedItem* unasked) {
    ItemFile& file = items_[index];
    if (unasked != nullptr) return steps_.told(steps_.context, index, *unasked);
    if (std::exchange(file.whole, false)) {
      file.item.fault = offerName(file.name, [&](const FileName& tried, SaveFault& fault) {
        return steps_.finish(steps_.files, index, file.address, tried, fault);
      });
      file.address = Text();
    }
    return steps_.told(steps_.context, index, file.item);
  }

  const std::string_view* numbers_;
  std::int32_t count_;
  const Text* urls_;
  const SaveSteps& steps_;
  OwnedArray<ItemFile> items_;
  std::int32_t jobs_ = 1;
  std::int32_t filesAtOnce_ = 1;
  FileJob files_[kMostFilesAtOnce];
  std::int32_t lookupIn_[kMostFetchSlots];  // the lookups' slot of each of the pool's, or -1
  std::int32_t fileIn_[kMostFetchSlots];    // the file job in each of the pool's slots, or -1
  std::int32_t lookupsUnderWay_ = 0;
  std::int32_t filesUnderWay_ = 0;
  std::int32_t waiting_ = 0;   // items whose address waits for a file slot
  std::int32_t answered_ = 0;  // items whose lookup was told, in order
  std::int32_t nextFile_ = 0;  // no file waits before it
  std::int32_t told_ = 0;
  bool diskFull_ = false;
  bool unheard_ = false;  // whoever was told has gone
};

}  // namespace

std::int32_t runSaves(const std::string_view* numbers, std::int32_t count, const Text* urls,
                      const SaveSteps& steps) {
  if (count <= 0) return 0;
  OwnedArray<ItemFile> items = OwnedArray<ItemFile>::tryWithCount(count);
  if (items.isEmpty()) return kSaveLacksMemory;
  return SaveRun(numbers, count, urls, steps, std::move(items)).go();
}
