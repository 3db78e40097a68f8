// See command_line.h.
#include "app/command/command_line.h"

#include <cstring>
#include <utility>

namespace {

// A lone "-" is longer than nothing but not than one byte, so it counts as an item rather than an
// option.
bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

constexpr std::string_view kSave = "--save";
constexpr std::string_view kSaveWithFolder = "--save=";

bool startsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && std::memcmp(text.data(), start.data(), start.size()) == 0;
}

constexpr std::string_view kJobsWithCount = "--jobs=";

// "--save" takes the argument after it as its folder, "-j" and "--jobs" as
// their count.
bool takesTheNext(std::string_view argument) {
  return argument == kSave || argument == "-j" || argument == "--jobs";
}

// The count of lookups at a time, "1" to "8"; 0 when it is none.
bool isNumber(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

// Only one digit from 1 to 8 gives a count: "0", "9", "12" and "" all give 0, which the caller
// treats as an unknown option.
std::int32_t jobsOf(std::string_view count) {
  if (count.size() != 1 || count[0] < '1' || count[0] > '8') return 0;
  return count[0] - '0';
}

}  // namespace

// Two passes over the arguments: the first reads the options and sums the items' bytes, and the
// second copies the items into a text of exactly that size.
CommandRequest readCommandLine(int argc, const char* const* argv) {
  CommandRequest request;
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  std::size_t itemBytes = 0;
  int itemCount = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || !isOption(argument)) {
      // Each item adds its length plus one for a line break; the sum less one is the joined
      // length, so "12" and "345" give 7, and 6 bytes hold "12\n345".
      itemBytes += argument.size() + 1;
      ++itemCount;
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--tsv") {
      request.tabbed = true;
    } else if (argument == "--utf8") {
      request.utf8 = true;
    } else if (argument == kSave || startsWith(argument, kSaveWithFolder)) {
      std::string_view folder = argument;
      request.saveFolderArgument = i;
      if (argument == kSave) {
        request.saveFolderArgument = i + 1 < argc ? i + 1 : 0;
        // The next argument is taken as the folder even when it begins with "-", so "--save --tsv"
        // saves into a folder named "--tsv".
        folder = i + 1 < argc ? std::string_view(argv[++i]) : std::string_view();
      } else {
        folder.remove_prefix(kSaveWithFolder.size());
      }
      request.save = true;
      request.saveFolder = folder;
      request.saveFolderLooksLikeAnItem = argument == kSave && isNumber(folder);
      // A trailing "--save" or a bare "--save=" leaves the folder empty and becomes the usage
      // error, unless an earlier unknown option was already recorded.
      if (folder.empty() && request.unknownOption.empty()) request.unknownOption = argument;
    } else if (argument == "-j" || argument == "--jobs" || startsWith(argument, kJobsWithCount)) {
      std::string_view count = argument;
      if (startsWith(argument, kJobsWithCount)) {
        count.remove_prefix(kJobsWithCount.size());
      } else {
        count = i + 1 < argc ? std::string_view(argv[++i]) : std::string_view();
      }
      request.jobs = jobsOf(count);
      if (request.jobs == 0 && request.unknownOption.empty()) request.unknownOption = argument;
    } else if (argument == "-h" || argument == "--help") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (request.unknownOption.empty()) {
      request.unknownOption = argument;
    }
  }
  // A usage error outranks help and version, and help outranks version.
  if (!request.unknownOption.empty()) {
    request.action = CommandAction::UsageError;
  } else if (help) {
    request.action = CommandAction::Help;
  } else if (version) {
    request.action = CommandAction::Version;
  }
  request.itemArguments = itemCount > 0;
  if (request.itemArguments) request.saveFolderLooksLikeAnItem = false;
  // When itemBytes is at most 1, there is at most one item and it is empty, so `items` stays
  // absent.
  if (request.action != CommandAction::LookUp || itemBytes <= 1) return request;

  // The item arguments, each on a line of its own.
  request.items = Text::withLength(static_cast<std::int32_t>(itemBytes - 1));
  char* out = request.items.writableBytes();
  optionsEnded = false;
  bool first = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && isOption(argument)) {
      // This must skip exactly the arguments the first pass consumed, or a folder or count would
      // be copied as an item.
      optionsEnded = argument == "--";
      if (takesTheNext(argument)) ++i;
      continue;
    }
    if (!std::exchange(first, false)) *out++ = '\n';
    std::memcpy(out, argument.data(), argument.size());
    out += argument.size();
  }
  return request;
}
