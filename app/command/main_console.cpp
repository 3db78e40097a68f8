// brennic-url: the lookup from the command line, for scripts. Items come as
// arguments or on standard input; each address found goes to standard
// output, in the items' order, and each item without one to standard error,
// as soon as its answer is in. The exit status tells a script how it went.
#include <windows.h>

#include <utility>

#include "app/command/command_line.h"
#include "app/command/command_save.h"
#include "app/command/command_texts.h"
#include "app/command/exit_status.h"
#include "lookup/answer_outcome.h"
#include "lookup/batch_texts.h"
#include "lookup/item_list.h"
#include "lookup/lookup_run.h"
#include "lookup/request_address.h"
#include "runtime/base/heap.h"
#include "runtime/base/owned_array.h"
#include "runtime/console/standard_streams.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/text/gbk_text.h"
#include "service_hosts.h"

namespace {

int say(StandardStream stream, std::string_view text, int exitStatus) {
  return writeStandard(stream, text) ? exitStatus : kWriteFailed;
}

int sayBetween(std::string_view start, std::string_view middle, std::string_view end) {
  const bool said = writeStandard(StandardStream::Error, start) &&
                    writeStandard(StandardStream::Error, middle) &&
                    writeStandard(StandardStream::Error, end);
  return said ? kUsageError : kWriteFailed;
}

// The run's record, as each answer comes in.
struct CommandRun {
  const ItemList& items;
  ItemLineForm form;
  bool allFound;
  bool writeFailed;
};

// False when the line could not be written. When standard output failed,
// standard error says so, if it can.
bool tell(CommandRun& run, std::int32_t index, AnswerOutcome outcome, const Text& address) {
  if (outcome != AnswerOutcome::Address) run.allFound = false;
  const Text line = itemLine(run.items.number(index), outcome, address, run.form);
  if (line.isAbsent()) {
    run.allFound = false;
    run.writeFailed = !writeStandard(StandardStream::Error, kOutOfMemoryText);
    return !run.writeFailed;
  }
  const bool toOutput = run.form == ItemLineForm::Tabbed || outcome == AnswerOutcome::Address;
  run.writeFailed =
      !writeStandard(toOutput ? StandardStream::Output : StandardStream::Error, line.view());
  if (run.writeFailed && toOutput) writeStandard(StandardStream::Error, kOutputFailedText);
  return !run.writeFailed;
}

bool onAnswered(void* context, std::int32_t index, ByteSet body) {
  Text answer;
  const AnswerOutcome outcome = settleBody(std::move(body), answer);
  return tell(*static_cast<CommandRun*>(context), index, outcome, answer);
}

// The URLs of every item, each to this build's API host; none when the
// memory for them cannot be had.
OwnedArray<Text> requestAddresses(const ItemList& items) {
  OwnedArray<Text> urls = OwnedArray<Text>::tryWithCount(items.count());
  for (std::int32_t i = 0; i < urls.count(); ++i) {
    urls[i] = requestAddressOf(SOUND_API_HOST, items.number(i));
  }
  return urls;
}

int lookUp(const ItemList& items, const CommandRequest& request, ItemLineForm form) {
  const OwnedArray<Text> urls = requestAddresses(items);
  if (urls.isEmpty()) return say(StandardStream::Error, kOutOfMemoryText, kSomeNotFound);
  if (request.save) {
    return saveItems(items, urls.values(), request.saveFolder, request.wideSaveFolder, form,
                     request.jobs);
  }
  CommandRun run = {items, form, true, false};
  FetchThreads threads;
  std::int32_t answered = runLookups(urls.values(), urls.count(), threads.pool(), request.jobs,
                                     {nullptr, nullptr, onAnswered, &run});
  // The items after a failed fetch were never asked: the service is dead.
  for (; answered < items.count() && !run.writeFailed; ++answered) {
    tell(run, answered, AnswerOutcome::NoAddress, Text());
  }
  if (run.writeFailed) return kWriteFailed;
  return run.allFound ? kAllFound : kSomeNotFound;
}

int lookUpItemsOf(std::string_view text, const CommandRequest& request, ItemLineForm form) {
  const ItemList items(text, SOUND_WEB_HOST, ItemKinds::NumbersAndAddresses, kAnyNumberOfItems);
  if (items.lacksMemory()) return say(StandardStream::Error, kOutOfMemoryText, kSomeNotFound);
  if (!items.firstNonItem().empty()) {
    return sayBetween(kNotAnItemStart, items.firstNonItem(), kNotAnItemEnd);
  }
  if (items.count() == 0) return say(StandardStream::Error, kNoItemsText, kUsageError);
  return lookUp(items, request, form);
}

// The command line as it came, in UTF-16, and made GBK for reading: an item
// becomes the request's bytes, and the folder of --save is taken whole from
// the wide argument, so that a name GBK lacks still names it.
struct Arguments {
  explicit Arguments(int count, wchar_t** wide)
      : argc(count),
        wideArgv(wide),
        texts(OwnedArray<Text>::tryWithCount(count)),
        argv(OwnedArray<const char*>::tryWithCount(count)) {
    if (texts.count() != count || argv.count() != count) reportOutOfMemory(sizeof(Text) * count);
    for (int i = 0; i < count; ++i) {
      texts[i] = gbkTextOf(wide[i], lstrlenW(wide[i]));
      argv[i] = texts[i].bytes();
    }
  }
  int argc;
  wchar_t** wideArgv;
  OwnedArray<Text> texts;
  OwnedArray<const char*> argv;
};

int runCommand(const Arguments& arguments) {
  CommandRequest request = readCommandLine(arguments.argc, arguments.argv.values());
  if (request.utf8) setStreamEncoding(StreamEncoding::Utf8);
  if (request.action == CommandAction::LookUp && request.save) {
    // The folder's GBK bytes follow an ASCII "--save=" or stand alone.
    const int at = request.saveFolderArgument;
    request.wideSaveFolder =
        arguments.wideArgv[at] + (request.saveFolder.data() - arguments.argv[at]);
  }
  switch (request.action) {
    case CommandAction::Help:
      return say(StandardStream::Output, kUsageText, kAllFound);
    case CommandAction::Version:
      return say(StandardStream::Output, kVersionText, kAllFound);
    case CommandAction::UsageError:
      return sayBetween(kUnknownOptionStart, request.unknownOption, kUnknownOptionEnd);
    case CommandAction::LookUp:
      break;
  }
  if (request.saveFolderLooksLikeAnItem && standardInputIsConsole()) {
    return sayBetween(kFolderMissingStart, request.saveFolder, kFolderMissingEnd);
  }
  const ItemLineForm form = request.tabbed ? ItemLineForm::Tabbed : ItemLineForm::AsListed;
  if (request.itemArguments) return lookUpItemsOf(request.items.view(), request, form);
  bool lacksMemory = false;
  const ByteSet input = readStandardInput(lacksMemory);
  if (lacksMemory) return say(StandardStream::Error, kOutOfMemoryText, kSomeNotFound);
  return lookUpItemsOf(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()),
                       request, form);
}

}  // namespace

// The arguments in UTF-16 (-municode): the ANSI argv would have lost what
// the system's code page lacks.
int wmain(int argc, wchar_t** argv) {
  // No critical-error or missing-file boxes on the program's behalf.
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const int exitStatus = runCommand(Arguments(argc, argv));
  waitForAnsweredFetches();
  // A fetch given up at its deadline is not waited for.
  if (fetchThreadsAlive()) ExitProcess(static_cast<UINT>(exitStatus));
  return exitStatus;
}
