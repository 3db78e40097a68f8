// What brennic-url's command line asks for: its options and its items.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/base/text.h"

enum class CommandAction { LookUp, Help, Version, UsageError };

struct CommandRequest {
  CommandAction action = CommandAction::LookUp;
  bool tabbed = false;          // --tsv
  bool utf8 = false;            // --utf8: a file or a pipe gets UTF-8 on any system
  bool save = false;            // --save DIR or --save=DIR
  std::string_view saveFolder;  // its DIR, not empty
  int saveFolderArgument = 0;   // the index of the argument that holds it
  // The same DIR as the program's wide command line holds it; set by the
  // program, not read here.
  const wchar_t* wideSaveFolder = nullptr;
  // "--save DIR" with DIR a sound's number and no item after it: typed by
  // hand, the folder was likely forgotten.
  bool saveFolderLooksLikeAnItem = false;
  std::int32_t jobs = 4;           // -j N, --jobs N or --jobs=N: lookups at a time, 1 to 8
  std::string_view unknownOption;  // the first one, for UsageError
  // Whether items were given as arguments; when not, they are read from
  // standard input.
  bool itemArguments = false;
  // The item arguments joined by line breaks (absent when all are empty).
  Text items;
};

// Reads `argc` arguments at `argv`, the program's name first. Options may
// stand anywhere before "--", after which every argument is an item:
// "--tsv", "--utf8", "--save DIR" or "--save=DIR", "-j N", "--jobs N" or "--jobs=N",
// "-h" or "--help", "--version"; any other argument beginning with "-" is an
// unknown option, and "--save" without a folder, or a count of jobs but 1
// to 8, is one too: a usage error whatever else is asked.
CommandRequest readCommandLine(int argc, const char* const* argv);
