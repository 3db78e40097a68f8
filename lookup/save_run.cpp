// See save_run.h.
#include "lookup/save_run.h"

#include <utility>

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

// Looks the item up and saves its file.
SavedItem saveItem(std::string_view number, const Text& url, const SaveSteps& steps,
                   std::int32_t index, bool& serviceGone) {
  Fetched fetched = steps.lookUp(url);
  serviceGone = fetched.end == FetchEnd::NoAnswer;
  Text address;
  const AnswerOutcome outcome = settleBody(std::move(fetched.body), address);
  if (outcome != AnswerOutcome::Address) return {outcome, SaveFault::None};
  SaveFault fault = openNamed(fileNameFor(address.view(), number, steps.ansi), steps);
  if (fault == SaveFault::None) fault = steps.download(steps.files, index, address);
  return {outcome, fault};
}

}  // namespace

std::int32_t runSaves(const std::string_view* numbers, std::int32_t count, const Text* urls,
                      const SaveSteps& steps) {
  bool serviceGone = false;
  bool diskFull = false;
  for (std::int32_t i = 0; i < count; ++i) {
    SavedItem item = {AnswerOutcome::NoAddress, SaveFault::None};
    if (diskFull) {
      item = {AnswerOutcome::Address, SaveFault::DiskFull};
    } else if (!serviceGone) {
      if (steps.started != nullptr) steps.started(steps.context, i);
      item = saveItem(numbers[i], urls[i], steps, i, serviceGone);
      diskFull = item.fault == SaveFault::DiskFull;
    }
    if (!steps.told(steps.context, i, item)) return i + 1;
  }
  return count;
}
