// See save_files.h.
#include "lookup/save_files.h"

#include <windows.h>

#include <utility>

#include "runtime/files/internet_mark.h"
#include "runtime/http/download.h"

namespace {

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

static_assert(sizeof(SRWLOCK) == sizeof(void*), "a slim lock is one pointer, null when free");

class Locked {
 public:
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

SaveFiles::SaveFiles(OwnedArray<wchar_t> folder, Progress progress, void* progressContext)
    : folder_(std::move(folder)), progress_(progress), progressContext_(progressContext) {}

bool SaveFiles::givenUp() const { return InterlockedCompareExchange(&givenUp_, 0, 0) != 0; }

void SaveFiles::giveUp() {
  Locked locked(lock_);
  InterlockedExchange(&givenUp_, 1);
  if (partUnderWay_) part_.removeUnderWay();
}

bool SaveFiles::write(const unsigned char* bytes, std::uint32_t size) {
  fileFault_ = givenUp() ? FileFault::CannotWrite : part_.write(bytes, size);
  return fileFault_ == FileFault::None;
}

NameOpening SaveFiles::openPart(void* context, const FileName& name, SaveFault& fault) {
  SaveFiles& files = *static_cast<SaveFiles*>(context);
  Locked locked(files.lock_);
  fault = SaveFault::CannotWrite;
  if (files.givenUp()) return NameOpening::Failed;
  switch (files.part_.open(files.folder(), name.view())) {
    case PartOpening::Opened:
      files.partUnderWay_ = true;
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

FileFault SaveFiles::finish(const FileName& name) {
  FileFault fault = part_.finish();
  for (std::int32_t n = 2; fault == FileFault::NameTaken && n <= kMostNumberedNames + 1; ++n) {
    fault = part_.finishAs(numberedFileName(name, n).view());
  }
  return fault;
}

SaveFault SaveFiles::download(void* context, std::int32_t index, const Text& address,
                              const FileName& name) {
  SaveFiles& files = *static_cast<SaveFiles*>(context);
  files.index_ = index;
  files.fileFault_ = FileFault::None;
  const DownloadSink sink = {[](void* sinkContext, const unsigned char* bytes, std::uint32_t size) {
                               return static_cast<SaveFiles*>(sinkContext)->write(bytes, size);
                             },
                             [](void* sinkContext) {
                               SaveFiles& self = *static_cast<SaveFiles*>(sinkContext);
                               self.fileFault_ = self.part_.startOver();
                               return self.fileFault_ == FileFault::None;
                             },
                             [](void* sinkContext, std::uint64_t received, std::int64_t total) {
                               SaveFiles& self = *static_cast<SaveFiles*>(sinkContext);
                               if (self.progress_ != nullptr) {
                                 self.progress_(self.progressContext_, self.index_, received,
                                                total);
                               }
                             },
                             &files};
  if (files.progress_ != nullptr) files.progress_(files.progressContext_, index, 0, -1);
  std::uint32_t refusedWith = 0;
  // Sets fileFault_ as it writes.
  const DownloadEnd end = downloadFile(address, sink, DownloadBounds(), &refusedWith);
  SaveFault fault = faultOf(end, files.fileFault_);
  if (refusedWith == 403 || refusedWith == 404 || refusedWith == 410) fault = SaveFault::Expired;
  {
    Locked locked(files.lock_);
    files.partUnderWay_ = false;
    if (files.givenUp()) fault = SaveFault::CannotWrite;
  }
  if (fault == SaveFault::None) fault = faultOf(files.finish(name));
  if (fault == SaveFault::None) markFromInternet(files.part_.finalPath(), address.view());
  if (fault != SaveFault::None && fault != SaveFault::Held) files.part_.discard();
  return fault;
}
