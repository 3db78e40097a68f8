// See save_files.h.
#include "lookup/save_files.h"

#include <windows.h>

#include <utility>

#include "runtime/files/internet_mark.h"
#include "runtime/http/download.h"

namespace {

// NameTaken and CannotWrite both leave the switch and come out as CannotWrite.
SaveFault faultOf(FileFault fault) {
  switch (fault) {
    case FileFault::None:
      return SaveFault::None;
    case FileFault::DiskFull:
      return SaveFault::DiskFull;
    case FileFault::Held:
      return SaveFault::Held;
    case FileFault::CannotWrite:
    case FileFault::NameTaken:
      break;
  }
  return SaveFault::CannotWrite;
}

// SinkStopped takes its reason from what the slot's writing recorded, so a full disk, a held file
// or a give-up shows as such. No answer, a bad status and an empty answer all come out as
// NoDownload.
SaveFault faultOf(DownloadEnd end, FileFault fileFault) {
  switch (end) {
    case DownloadEnd::Complete:
      return SaveFault::None;
    case DownloadEnd::NotAudio:
      return SaveFault::NotAudio;
    case DownloadEnd::TooLarge:
      return SaveFault::TooLarge;
    case DownloadEnd::Broken:
      return SaveFault::Broken;
    case DownloadEnd::SinkStopped:
      return faultOf(fileFault);
    case DownloadEnd::NoAnswer:
    case DownloadEnd::BadStatus:
    case DownloadEnd::Empty:
      break;
  }
  return SaveFault::NoDownload;
}

// The lock lives in a void* that starts null, which is an SRWLOCK's unlocked state.
static_assert(sizeof(SRWLOCK) == sizeof(void*), "a slim lock is one pointer, null when free");

class Locked {
 public:
  // Holds the slim lock exclusively for the object's scope.
  explicit Locked(void*& lock) : lock_(reinterpret_cast<PSRWLOCK>(&lock)) {
    AcquireSRWLockExclusive(lock_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  ~Locked() { ReleaseSRWLockExclusive(lock_); }

 private:
  PSRWLOCK lock_;
};

}  // namespace

// A failed allocation leaves items_ empty while listProgress_ still counts `items`; lacksMemory
// reads that pair. Each slot learns its owner and number, because the sink callbacks receive only
// the Slot.
SaveFiles::SaveFiles(OwnedArray<wchar_t> folder, std::int32_t items, Progress progress,
                     void* progressContext)
    : folder_(std::move(folder)),
      progress_(progress),
      progressContext_(progressContext),
      items_(OwnedArray<Item>::tryWithCount(items)),
      listProgress_(items) {
  for (std::int32_t slot = 0; slot < kMostFilesAtOnce; ++slot) {
    slots_[slot].files = this;
    slots_[slot].number = slot;
  }
}

const wchar_t* SaveFiles::finalPath(std::int32_t index) const {
  // An index out of range, or an item not yet named, gives the empty string.
  if (index < 0 || index >= items_.count() || !items_[index].named) return L"";
  return items_[index].part.finalPath();
}

const wchar_t* SaveFiles::keptPath(std::int32_t index) const {
  if (index < 0 || index >= items_.count() || !items_[index].kept) return L"";
  return items_[index].part.partPath();
}

bool SaveFiles::givenUp() const {
  // A compare-exchange of 0 with 0 is an atomic read that leaves the value as it is. Only
  // CannotWrite counts as given up; a full disk does not.
  return InterlockedCompareExchange(&stopped_, 0, 0) == static_cast<long>(FileFault::CannotWrite);
}

void SaveFiles::giveUp() {
  Locked locked(lock_);
  stopAll(FileFault::CannotWrite);
}

void SaveFiles::stopAll(FileFault why) {
  // A give-up overwrites any earlier reason. A full disk is set only when nothing has stopped the
  // run yet, so it never masks a give-up.
  if (why == FileFault::CannotWrite) {
    InterlockedExchange(&stopped_, static_cast<long>(why));
  } else {
    InterlockedCompareExchange(&stopped_, static_cast<long>(why), 0);
  }
  for (std::int32_t index = 0; index < items_.count(); ++index) {
    const Item& item = items_[index];
    // Giving up removes every part under way, whole ones included. A full disk removes only those
    // still downloading.
    if (item.underWay && (why == FileFault::CannotWrite || !item.whole)) {
      item.part.removeUnderWay();
    }
  }
}

bool SaveFiles::write(Slot& slot, const unsigned char* bytes, std::uint32_t size) {
  // Once the run is stopped, every write is refused with the stop's reason as the slot's fault, so
  // the download ends SinkStopped. A full disk met by this write stops all the others under the
  // lock.
  const long stopped = InterlockedCompareExchange(&stopped_, 0, 0);
  slot.fileFault =
      stopped != 0 ? static_cast<FileFault>(stopped) : items_[slot.index].part.write(bytes, size);
  if (slot.fileFault == FileFault::DiskFull) {
    Locked locked(lock_);
    stopAll(FileFault::DiskFull);
  }
  return slot.fileFault == FileFault::None;
}

void SaveFiles::received(std::int32_t slot, std::uint64_t received, std::int64_t total) {
  // The progress is told under the lock, so reports from the download threads come one at a time.
  Locked locked(lock_);
  listProgress_.received(slot, received, total);
  if (progress_ != nullptr) progress_(progressContext_, listProgress_);
}

void SaveFiles::over(std::int32_t index, std::int32_t slot) {
  Locked locked(lock_);
  // An item is counted over once. An index out of range still counts, with no flag to guard it.
  if (index >= 0 && index < items_.count()) {
    if (items_[index].over) return;
    items_[index].over = true;
  }
  listProgress_.itemOver(slot);
  if (progress_ != nullptr) progress_(progressContext_, listProgress_);
}

void SaveFiles::itemTold(std::int32_t index) { over(index, -1); }

SaveFiles::HeldProgress::HeldProgress(SaveFiles& files) : files_(files) {
  // Takes the same lock as received and over, so their reports wait until the destructor releases
  // it.
  AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&files_.lock_));
}

SaveFiles::HeldProgress::~HeldProgress() {
  ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&files_.lock_));
}

NameOpening SaveFiles::openPart(void* context, std::int32_t slot, std::int32_t index,
                                const FileName& name, SaveFault& fault) {
  SaveFiles& files = *static_cast<SaveFiles*>(context);
  // underWay is set under the lock that giveUp takes. A give-up either finds this part open and
  // removes it, or comes first and makes this call refuse.
  Locked locked(files.lock_);
  // CannotWrite is the default, so every Failed return carries a reason, an index out of range
  // included.
  fault = SaveFault::CannotWrite;
  const long stopped = InterlockedCompareExchange(&files.stopped_, 0, 0);
  if (stopped != 0) {
    fault = faultOf(static_cast<FileFault>(stopped));
    return NameOpening::Failed;
  }
  if (index < 0 || index >= files.items_.count()) return NameOpening::Failed;
  Item& item = files.items_[index];
  switch (item.part.open(files.folder(), name.view())) {
    case PartOpening::Opened:
      item.underWay = true;
      item.whole = false;
      // Ties the slot to the item, which the sink's callbacks use to find the part file.
      files.slots_[slot].index = index;
      return NameOpening::Opened;
    case PartOpening::NameTaken:
      return NameOpening::NameTaken;
    case PartOpening::DiskFull:
      fault = SaveFault::DiskFull;
      return NameOpening::Failed;
    case PartOpening::CannotWrite:
      break;
  }
  return NameOpening::Failed;
}

SaveFault SaveFiles::download(void* context, std::int32_t slot, std::int32_t index,
                              const Text& address, FileAnswer& answer) {
  SaveFiles& files = *static_cast<SaveFiles*>(context);
  Slot& under = files.slots_[slot];
  under.fileFault = FileFault::None;
  const DownloadSink sink = {[](void* sinkContext, const unsigned char* bytes, std::uint32_t size) {
                               Slot& self = *static_cast<Slot*>(sinkContext);
                               return self.files->write(self, bytes, size);
                             },
                             [](void* sinkContext) {
                               Slot& self = *static_cast<Slot*>(sinkContext);
                               // A restarted body empties the part file before writing again.
                               self.fileFault = self.files->items_[self.index].part.startOver();
                               return self.fileFault == FileFault::None;
                             },
                             [](void* sinkContext, std::uint64_t received, std::int64_t total) {
                               Slot& self = *static_cast<Slot*>(sinkContext);
                               self.files->received(self.number, received, total);
                             },
                             &under};
  // Resets this slot's progress to zero of an unknown total before the fetch.
  files.received(slot, 0, -1);
  std::uint32_t refusedWith = 0;
  // Sets the slot's fileFault as it writes.
  const DownloadEnd end = downloadFile(address, sink, DownloadBounds(), &refusedWith, &answer);
  SaveFault fault = faultOf(end, under.fileFault);
  // A refusal of 403, 404 or 410 overrides the end as Expired.
  if (refusedWith == 403 || refusedWith == 404 || refusedWith == 410) fault = SaveFault::Expired;
  Item& item = files.items_[index];
  {
    Locked locked(files.lock_);
    // A stop seen now wins even over a complete download. whole and underWay change together under
    // the lock, so stopAll sees them consistent.
    const long stopped = InterlockedCompareExchange(&files.stopped_, 0, 0);
    if (stopped != 0) fault = faultOf(static_cast<FileFault>(stopped));
    item.whole = fault == SaveFault::None;
    item.underWay = item.whole;
  }
  if (fault != SaveFault::None) item.part.discard();
  // An expired address may be tried again under a new one.
  if (fault != SaveFault::Expired) files.over(index, slot);
  return fault;
}

NameOpening SaveFiles::finish(void* context, std::int32_t index, const Text& address,
                              const FileName& name, SaveFault& fault) {
  SaveFiles& files = *static_cast<SaveFiles*>(context);
  Item& item = files.items_[index];
  {
    Locked locked(files.lock_);
    // Clearing underWay under the lock keeps a later giveUp from removing the part while it is
    // renamed. A run already given up discards it instead.
    item.underWay = false;
    fault = SaveFault::CannotWrite;
    if (files.givenUp()) {
      item.part.discard();
      return NameOpening::Failed;
    }
  }
  const FileFault finished = item.part.finishAs(name.view());
  // On NameTaken the part is left open so the caller can try another name.
  if (finished == FileFault::NameTaken) return NameOpening::NameTaken;
  fault = faultOf(finished);
  if (fault == SaveFault::None) {
    item.named = true;
    markFromInternet(item.part.finalPath(), address.view());
    return NameOpening::Opened;
  }
  // A file held by another program keeps its part file, which keptPath then reports. Any other
  // fault discards the part.
  item.kept = fault == SaveFault::Held;
  if (!item.kept) item.part.discard();
  return NameOpening::Failed;
}
