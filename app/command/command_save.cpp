// See command_save.h. The rules of the run (names, numbering, what ends
// it) are the lookup core's (save_run.h); here are the folder, the part
// file, the download into it and the lines.
#include "app/command/command_save.h"

#include <windows.h>

#include <cstdint>
#include <utility>

#include "app/command/command_texts.h"
#include "app/command/exit_status.h"
#include "lookup/save_files.h"
#include "lookup/save_run.h"
#include "runtime/base/owned_array.h"
#include "runtime/console/standard_streams.h"
#include "runtime/files/folders.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/text/gbk_text.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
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
  bool pathsInUtf8Told = false;
  bool allSaved = true;
  bool writeFailed = false;
  ULONGLONG started;
  ULONGLONG drawn = 0;  // under the files' lock
};

// The file's short path, which names it in ASCII on a volume that keeps
// such names; empty where there is none.
OwnedArray<wchar_t> shortPathOf(const wchar_t* path) {
  const DWORD length = GetShortPathNameW(path, nullptr, 0);
  OwnedArray<wchar_t> shortPath =
      OwnedArray<wchar_t>::tryWithCount(static_cast<std::int32_t>(length));
  if (length == 0 || shortPath.isEmpty() ||
      GetShortPathNameW(path, &shortPath[0], length) + 1 != length) {
    return OwnedArray<wchar_t>();
  }
  return shortPath;
}

// A line of `head` and `path` whole on `stream`: where the stream is GBK
// and cannot hold the path, its short path, or else the path in UTF-8 on
// this line.
bool tellPath(CommandSave& save, StandardStream stream, std::string_view head,
              std::string_view more, const wchar_t* path) {
  OwnedArray<wchar_t> shortPath;
  bool utf8 = false;
  if (!standardHoldsWhole(stream, path, lstrlenW(path))) {
    shortPath = shortPathOf(path);
    if (!shortPath.isEmpty() &&
        standardHoldsWhole(stream, shortPath.values(), lstrlenW(shortPath.values()))) {
      path = shortPath.values();
    } else {
      utf8 = true;
      if (!std::exchange(save.pathsInUtf8Told, true)) {
        writeStandard(StandardStream::Error, kPathsInUtf8Text);
      }
    }
  }
  return writeStandard(stream, head) && writeStandard(stream, more) &&
         writeStandardWide(stream, path, lstrlenW(path), utf8) && writeStandard(stream, kLineEnd);
}

// The saved file's line: its path, after its number and a tab for --tsv.
bool tellSavedPath(CommandSave& save, std::string_view number, std::int32_t index) {
  const bool tabbed = save.form == ItemLineForm::Tabbed;
  return tellPath(save, StandardStream::Output, tabbed ? number : std::string_view(),
                  tabbed ? "\t" : "", save.files.finalPath(index));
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
  } else if (item.fault == SaveFault::Held) {
    // The line names the part file kept.
    save.allSaved = false;
    line = saveFailedLine(number, saveFaultText(item.fault), save.form);
    std::string_view head = line.isAbsent() ? kOutOfMemoryText : line.view();
    if (head.size() >= kLineEnd.size()) head.remove_suffix(kLineEnd.size());
    save.writeFailed = !tellPath(save, toOutput ? StandardStream::Output : StandardStream::Error,
                                 head, "", save.files.keptPath(index));
    if (save.writeFailed && toOutput) writeStandard(StandardStream::Error, kOutputFailedText);
    return !save.writeFailed;
  } else if (item.fault != SaveFault::None) {
    line = saveFailedLine(number, saveFaultText(item.fault), save.form);
  } else {
    save.writeFailed = !tellSavedPath(save, number, index);
    if (save.writeFailed) writeStandard(StandardStream::Error, kOutputFailedText);
    return !save.writeFailed;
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

int saveItems(const ItemList& items, const Text* urls, std::string_view folder,
              const wchar_t* wideFolder, ItemLineForm form, std::int32_t jobs) {
  CommandSave save(items, form, fullPath(wideFolder));
  if (save.files.folder() == nullptr || !makeFolders(save.files.folder())) {
    const bool said = writeStandard(StandardStream::Error, kFolderRefusedStart) &&
                      writeStandard(StandardStream::Error, folder) &&
                      writeStandard(StandardStream::Error, kFolderRefusedEnd);
    return said ? kSomeNotSaved : kWriteFailed;
  }
  if (save.files.lacksMemory()) {
    return writeStandard(StandardStream::Error, kOutOfMemoryText) ? kSomeNotSaved : kWriteFailed;
  }
  save.progress = standardIsConsole(StandardStream::Error);
  FetchThreads threads;
  const FetchPool lookUps = threads.pool();
  saveUnderWay = &save.files;
  SetConsoleCtrlHandler(onConsoleEnd, TRUE);
  const std::int32_t told =
      runSaves(items.numbers(), items.count(), urls,
               {fetchUrlBytesInTime, gbkToUtf16, SaveFiles::openPart, SaveFiles::download,
                SaveFiles::finish, nullptr, tellSaved, &save, &save.files, &lookUps, jobs});
  SetConsoleCtrlHandler(onConsoleEnd, FALSE);
  saveUnderWay = nullptr;
  clearProgress(save);
  if (told == kSaveLacksMemory) {
    return writeStandard(StandardStream::Error, kOutOfMemoryText) ? kSomeNotSaved : kWriteFailed;
  }
  if (save.writeFailed) return kWriteFailed;
  return save.allSaved ? kAllSaved : kSomeNotSaved;
}
