// See save_run.h.
#include "lookup/save_run.h"

#include <utility>

#include "lookup/lookup_run.h"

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
      return "文件被其他程序占用，已下载的文件留作 .part 文件";
  }
  return "";
}

namespace {

// Opens the part file of the item's name, numbered while the name is taken.
SaveFault openNamed(const FileName& name, const SaveSteps& steps) {
  SaveFault fault = SaveFault::None;
  FileName tried = name;
  for (std::int32_t n = 2;; ++n) {
    switch (steps.openPart(steps.files, tried, fault)) {
      case NameOpening::Opened:
        return SaveFault::None;
      case NameOpening::Failed:
        return fault;
      case NameOpening::NameTaken:
        break;
    }
    if (n > kMostNumberedNames + 1) return SaveFault::CannotWrite;
    tried = numberedFileName(name, n);
  }
}

struct SaveRun {
  const std::string_view* numbers;
  const Text* urls;
  const SaveSteps& steps;
  bool diskFull;
  bool unheard;  // whoever was told has gone
};

// Opens the file of the sound at `address` and downloads it.
SaveFault saveFile(const SaveRun& run, std::int32_t index, const Text& address) {
  const SaveSteps& steps = run.steps;
  const FileName name = fileNameFor(address.view(), run.numbers[index], steps.ansi);
  const SaveFault fault = openNamed(name, steps);
  return fault == SaveFault::None ? steps.download(steps.files, index, address, name) : fault;
}

// Saves the file of item `index` from its answer, and tells it. False ends
// the asking: whoever was told has gone, or the disk is full.
bool saveAnswered(void* context, std::int32_t index, ByteSet body) {
  SaveRun& run = *static_cast<SaveRun*>(context);
  const SaveSteps& steps = run.steps;
  Text address;
  SavedItem item = {settleBody(std::move(body), address), SaveFault::None};
  if (item.outcome == AnswerOutcome::Address) {
    item.fault = saveFile(run, index, address);
    // An address looked up ahead may have expired by the time its file is asked for.
    if (item.fault == SaveFault::Expired && steps.lookUps != nullptr) {
      Text renewed;
      if (settleBody(steps.lookUp(run.urls[index]).body, renewed) == AnswerOutcome::Address) {
        item.fault = saveFile(run, index, renewed);
      }
    }
  }
  if (item.fault == SaveFault::Expired) item.fault = SaveFault::NoDownload;
  run.diskFull = item.fault == SaveFault::DiskFull;
  run.unheard = !steps.told(steps.context, index, item);
  return !run.unheard && !run.diskFull;
}

}  // namespace

std::int32_t runSaves(const std::string_view* numbers, std::int32_t count, const Text* urls,
                      const SaveSteps& steps) {
  SaveRun run = {numbers, urls, steps, false, false};
  const LookupRunSteps lookups = {steps.lookUp, steps.started, saveAnswered, &run};
  std::int32_t told = steps.lookUps == nullptr
                          ? runLookups(urls, count, lookups)
                          : runLookups(urls, count, *steps.lookUps, steps.jobs, lookups);
  if (run.unheard) return told;
  // The items after a full disk, or after a service gone, are told unasked.
  const SavedItem unasked = run.diskFull ? SavedItem{AnswerOutcome::Address, SaveFault::DiskFull}
                                         : SavedItem{AnswerOutcome::NoAddress, SaveFault::None};
  for (; told < count; ++told) {
    if (!steps.told(steps.context, told, unasked)) return told + 1;
  }
  return count;
}
