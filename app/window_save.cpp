// See window_save.h. The save's record lives on the heap from the gesture
// to its message, held by the user-interface thread and by the run's
// thread; each item's line is written on the run's thread before the item
// is posted, and read on the user-interface thread at the end.
#include "app/window_save.h"

#include <utility>

#include "app/lookup_steps.h"
#include "app/main_window.h"
#include "lookup/batch_texts.h"
#include "lookup/save_files.h"
#include "runtime/base/shared_record.h"
#include "runtime/files/folders.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/text/gbk_text.h"
#include "runtime/text/text_operations.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/taskbar_progress.h"
#include "runtime/window/window_builder_win32.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "names are UTF-16");

namespace {

void onBytes(void* context, const ListProgress& progress);

struct WindowSave : SharedRecord<WindowSave> {
  WindowSave(TypedText read, OwnedArray<wchar_t> folder)
      : typed(std::move(read)),
        isList(typed.kind() == TypedKind::List),
        single(typed.soundId()),
        files(std::move(folder), count(), onBytes, this) {}
  TypedText typed;  // the items' numbers point into it
  bool isList;
  std::string_view single;  // one sound's number, or its text as typed
  SaveFiles files;
  SaveLine lines[kMostItems];
  FetchRun* run = nullptr;   // the run's thread's
  bool lacksMemory = false;  // for its tables: written by the run's thread before its end
  // The files done and percent last posted, under the files' lock.
  std::int32_t postedDone = -1;
  std::int32_t posted = 0;

  const std::string_view* numbers() const { return isList ? typed.items().numbers() : &single; }
  std::int32_t count() const { return isList ? typed.items().count() : 1; }
};

// The user-interface thread's: from the start of a save to its message.
WindowSave* saveUnderWay = nullptr;

// --- on the run's thread ---------------------------------------------------------

// From the downloads' threads, one at a time.
void onBytes(void* context, const ListProgress& progress) {
  WindowSave* save = static_cast<WindowSave*>(context);
  if (progress.done() == save->postedDone && progress.percent() == save->posted) return;
  save->postedDone = progress.done();
  save->posted = progress.percent();
  postProgress(*save->run, progress.done(), progress.percent());
}

// The name of a file at `path` as a list's line shows it, or its full path
// for one sound; empty when its memory cannot be had.
OwnedArray<char16_t> shownName(const WindowSave& save, const wchar_t* path) {
  const wchar_t* name = path;
  if (save.isList) {
    for (const wchar_t* at = path; *at != 0; ++at) {
      if (*at == L'\\') name = at + 1;
    }
  }
  const std::int32_t length = lstrlenW(name);
  OwnedArray<char16_t> units = OwnedArray<char16_t>::tryWithCount(length + 1);
  for (std::int32_t i = 0; i < units.count() - 1; ++i) units[i] = static_cast<char16_t>(name[i]);
  return units;
}

bool onItemSaved(void* context, std::int32_t index, const SavedItem& item) {
  WindowSave* save = static_cast<WindowSave*>(context);
  SaveLine& line = save->lines[index];
  line.number = save->numbers()[index];
  line.item = item;
  if (line.saved()) line.fileName = shownName(*save, save->files.finalPath(index));
  if (item.fault == SaveFault::Held) line.fileName = shownName(*save, save->files.keptPath(index));
  save->files.itemTold(index);
  postBody(*save->run, index, ByteSet());
  return !save->files.givenUp();
}

void saveInTurn(const Text* urls, std::int32_t count, FetchRun& run, void* context) {
  WindowSave* save = static_cast<WindowSave*>(context);
  save->run = &run;
  FetchThreads threads;
  const FetchPool lookUps = threads.pool();
  save->lacksMemory = save->files.lacksMemory() ||
                      runSaves(save->numbers(), count, urls,
                               {fetchUrlBytesInTime, gbkToUtf16, SaveFiles::openPart,
                                SaveFiles::download, SaveFiles::finish, nullptr, onItemSaved, save,
                                &save->files, &lookUps, kWindowLookupJobs}) == kSaveLacksMemory;
  save->letGo();
}

// --- on the user-interface thread ------------------------------------------------

// The files done of the list, and one percent of it all.
void showProgress(const WindowSave& save, std::int32_t done, std::int32_t percent) {
  const Text title = saveProgressTitle(kMainWindowTitle, done, save.count(), percent);
  if (!title.isAbsent()) setProgramTitle(title);
  showTaskbarProgress(static_cast<std::uint64_t>(percent), 100);
}

void onSaveProgress(void* context, std::int32_t done, std::int32_t percent) {
  showProgress(*static_cast<const WindowSave*>(context), done, percent);
}

void onItemIn(void*, std::int32_t, ByteSet) {}

// "保存失败：<why>".
void showSaveFailed(SaveFault fault) {
  const std::string_view why = saveFaultText(fault);
  const Text message = tryConcatText(kSaveFailedLabel, Text::copyOf(why.data(), why.size()));
  if (message.isAbsent()) return showNoAddress();
  showMessage(message, 0);
}

void showOneSaved(const SaveLine& line) {
  if (line.saved() || line.item.fault == SaveFault::Held) {
    if (line.fileName.isEmpty()) return showNoAddress();
    const OwnedArray<char16_t> message = line.saved()
                                             ? savedMessage(gbkToUtf16, line.fileName.values())
                                             : keptMessage(gbkToUtf16, line.fileName.values());
    if (message.isEmpty()) return showNoAddress();
    showMessage(reinterpret_cast<const wchar_t*>(message.values()), 0);
    return;
  }
  switch (line.item.outcome) {
    case AnswerOutcome::SoundMissing:
      showMessage(kSoundMissingText, 0);
      return;
    case AnswerOutcome::NoAddress:
      return showNoAddress();
    case AnswerOutcome::Address:
      break;
  }
  showSaveFailed(line.item.fault);
}

void onSaveEnded(void* context, std::int32_t) {
  WindowSave* save = static_cast<WindowSave*>(context);
  saveUnderWay = nullptr;
  setProgramTitle(kMainWindowTitle);
  clearTaskbarProgress();
  if (save->lacksMemory || save->files.lacksMemory()) {
    showNoAddress();
  } else if (save->isList) {
    const wchar_t* folder = save->files.folder();
    const OwnedArray<char16_t> message = saveMessage(
        gbkToUtf16, reinterpret_cast<const char16_t*>(folder), save->lines, save->count());
    if (message.isEmpty()) {
      showNoAddress();
    } else {
      showMessage(reinterpret_cast<const wchar_t*>(message.values()), 0);
    }
  } else {
    showOneSaved(save->lines[0]);
  }
  save->letGo();
}

}  // namespace

void saveToDownloads(TypedText typed) {
  OwnedArray<wchar_t> folder = downloadsFolder();
  if (folder.isEmpty()) return showSaveFailed(SaveFault::CannotWrite);
  WindowSave* save = WindowSave::make(2, std::move(typed), std::move(folder));
  if (save == nullptr) return showNoAddress();
  if (!startBackgroundRun(requestsOf(save->typed), saveInTurn,
                          {nullptr, onItemIn, onSaveEnded, save, onSaveProgress}, save)) {
    save->letGo();  // the thread's hold
    save->letGo();
    return showNoAddress();
  }
  saveUnderWay = save;
  showProgress(*save, 0, 0);
}

void giveUpSaveUnderWay() {
  if (saveUnderWay != nullptr) saveUnderWay->files.giveUp();
}
