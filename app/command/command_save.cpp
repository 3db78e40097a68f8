// See command_save.h. The rules of the run (names, numbering, what ends
// it) are the lookup core's (save_run.h); here are the folder, the part
// file, the download into it and the lines.
#include "app/command/command_save.h"

#include <windows.h>

#include <cstdint>
#include <utility>

#include "app/command/command_texts.h"
#include "lookup/save_files.h"
#include "lookup/save_run.h"
#include "runtime/base/owned_array.h"
#include "runtime/console/standard_streams.h"
#include "runtime/files/folders.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/text/ansi_text.h"

namespace {

constexpr int kAllSaved = 0;
constexpr int kSomeNotSaved = 1;
constexpr int kWriteFailed = 3;
// The progress line is drawn again at most this often.
constexpr ULONGLONG kProgressMilliseconds = 250;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "file names are UTF-16");

void onProgress(void* context, const ListProgress& progress);

// The files of the save under way, for the console's end to give up.
SaveFiles* volatile saveUnderWay = nullptr;

// Ctrl+C, Ctrl+Break or the console closed: the save ends as the window's
// does when it is closed, its part file removed, nothing renamed.
BOOL WINAPI onConsoleEnd(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  SaveFiles* files = saveUnderWay;
  if (files == nullptr) return FALSE;
  files->giveUp();
  if (standardIsConsole(StandardStream::Error))
    writeStandard(StandardStream::Error, kProgressClear);
  writeStandard(StandardStream::Error, kSaveStoppedText);
  // Not ExitProcess: the main thread may hold a lock that exit routines take.
  TerminateProcess(GetCurrentProcess(), kSomeNotSaved);
  return TRUE;
}

struct CommandSave {
  CommandSave(const ItemList& theItems, ItemLineForm theForm, OwnedArray<wchar_t> folder)
      : items(theItems),
        form(theForm),
        files(std::move(folder), theItems.count(), onProgress, this),
        started(GetTickCount64()) {}
  const ItemList& items;
  ItemLineForm form;
  SaveFiles files;
  bool progress = false;  // standard error is a console
  bool allSaved = true;
  bool writeFailed = false;
  ULONGLONG started;
  ULONGLONG drawn = 0;  // under the files' lock
};

// The full path of `folder`, given in the ANSI code page; empty when it
// cannot be had.
OwnedArray<wchar_t> fullFolderPath(std::string_view folder) {
  const int length =
      MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0);
  OwnedArray<wchar_t> given = OwnedArray<wchar_t>::tryWithCount(length + 1);
  if (length <= 0 || given.isEmpty()) return OwnedArray<wchar_t>();
  MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), &given[0], length);
  given[length] = L'\0';
  return fullPath(given.values());
}

void clearProgress(CommandSave& save) {
  if (!save.progress || save.drawn == 0) return;
  save.drawn = 0;
  writeStandard(StandardStream::Error, kProgressClear);
}

// "2/6  37%  2.9 MB/s": the files done of the list, one percent of it all,
// and the rate of all the files together. From the downloads' threads,
// one at a time.
void onProgress(void* context, const ListProgress& progress) {
  CommandSave& save = *static_cast<CommandSave*>(context);
  if (!save.progress) return;
  const ULONGLONG now = GetTickCount64();
  if (save.drawn != 0 && now - save.drawn < kProgressMilliseconds) return;
  save.drawn = now;
  const ULONGLONG elapsed = now > save.started ? now - save.started : 1;
  const int tenths = static_cast<int>(progress.bytes() * 10000 / elapsed / (1024 * 1024));
  char figures[96];
  const int length =
      wsprintfA(figures, "\r%d/%d  %d%%  %d.%d MB/s    ", static_cast<int>(progress.done()),
                static_cast<int>(progress.items()), static_cast<int>(progress.percent()),
                tenths / 10, tenths % 10);
  writeStandard(StandardStream::Error, std::string_view(figures, static_cast<std::size_t>(length)));
}

// --- the lines -----------------------------------------------------------------

bool tellSaved(void* context, std::int32_t index, const SavedItem& item) {
  CommandSave& save = *static_cast<CommandSave*>(context);
  save.files.itemTold(index);
  const SaveFiles::HeldProgress held(save.files);
  clearProgress(save);
  const std::string_view number = save.items.number(index);
  Text line;
  bool toOutput = save.form == ItemLineForm::Tabbed;
  if (item.outcome != AnswerOutcome::Address) {
    line = itemLine(number, item.outcome, Text(), save.form);
  } else if (item.fault != SaveFault::None) {
    line = saveFailedLine(number, saveFaultText(item.fault), save.form);
  } else {
    line = itemLine(number, AnswerOutcome::Address,
                    ansiTextOf(save.files.finalPath(index),
                               static_cast<std::int32_t>(lstrlenW(save.files.finalPath(index)))),
                    save.form);
    toOutput = true;
  }
  if (item.outcome != AnswerOutcome::Address || item.fault != SaveFault::None) {
    save.allSaved = false;
  }
  if (line.isAbsent()) line = Text(kOutOfMemoryText);
  save.writeFailed =
      !writeStandard(toOutput ? StandardStream::Output : StandardStream::Error, line.view());
  if (save.writeFailed && toOutput) writeStandard(StandardStream::Error, kOutputFailedText);
  return !save.writeFailed;
}

}  // namespace

int saveItems(const ItemList& items, const Text* urls, std::string_view folder, ItemLineForm form,
              std::int32_t jobs) {
  CommandSave save(items, form, fullFolderPath(folder));
  if (save.files.folder() == nullptr || !makeFolders(save.files.folder())) {
    const bool said = writeStandard(StandardStream::Error, kFolderRefusedStart) &&
                      writeStandard(StandardStream::Error, folder) &&
                      writeStandard(StandardStream::Error, kFolderRefusedEnd);
    return said ? kSomeNotSaved : kWriteFailed;
  }
  save.progress = standardIsConsole(StandardStream::Error);
  FetchThreads threads;
  const FetchPool lookUps = threads.pool();
  saveUnderWay = &save.files;
  SetConsoleCtrlHandler(onConsoleEnd, TRUE);
  runSaves(items.numbers(), items.count(), urls,
           {fetchUrlBytesInTime, ansiToUtf16, SaveFiles::openPart, SaveFiles::download, nullptr,
            tellSaved, &save, &save.files, &lookUps, jobs});
  SetConsoleCtrlHandler(onConsoleEnd, FALSE);
  saveUnderWay = nullptr;
  clearProgress(save);
  if (save.writeFailed) return kWriteFailed;
  return save.allSaved ? kAllSaved : kSomeNotSaved;
}
