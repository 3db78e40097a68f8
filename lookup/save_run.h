// The save of the sounds of a list into one folder: each item looked up,
// its file written as a part file, up to kMostFilesAtOnce files side by
// side, and named once whole (save_name.h), by the rules that both
// programs keep. The files and the download are the caller's steps.
#pragma once

#include <cstdint>
#include <string_view>

#include "lookup/answer_outcome.h"
#include "lookup/save_name.h"
#include "runtime/base/text.h"
#include "runtime/http/fetch_pool.h"
#include "runtime/http/download.h"
#include "runtime/http/fetched.h"

// Why a sound whose address was found is not saved.
enum class SaveFault {
  None,
  DiskFull,     // no further file is tried: each would fail the same way
  CannotWrite,  // the folder takes no file
  NotAudio,     // the file's address answered with a web page
  TooLarge,     // more than a file may hold
  Broken,       // the connection broke, or stalled, past its tries
  NoDownload,   // no answer, or an error status, for the file
  Held,         // complete, but another program holds it: the part file stays
  Expired,      // the address answered 403, 404 or 410: told as NoDownload
};

// The words after "保存失败：" for each fault; Held's are followed by the
// kept part file's name or path.
std::string_view saveFaultText(SaveFault fault);

enum class NameOpening { Opened, NameTaken, Failed };

// What one item came to.
struct SavedItem {
  AnswerOutcome outcome;  // Address when its address was found
  SaveFault fault;        // None when its file was saved
};

inline constexpr std::int32_t kSaveLacksMemory = -1;

// No more files than this download at once.
inline constexpr std::int32_t kMostFilesAtOnce = 3;

struct SaveSteps {
  // The lookup's fetch, with its deadline.
  Fetched (*lookUp)(const Text& url);
  // Decodes a name's bytes that are not UTF-8.
  AnsiDecoder ansi;
  // Opens the part file of `name` in the folder, for item `index`'s file
  // in `slot` (below kMostFilesAtOnce): NameTaken when it, or the final
  // name, is there already; Failed with its `fault` otherwise. Called on
  // the run's thread, in the items' order.
  NameOpening (*openPart)(void* files, std::int32_t slot, std::int32_t index, const FileName& name,
                          SaveFault& fault);
  // Downloads `address` into the part file open in `slot`, telling in
  // `answer` what the file's answer says of its name; None when the file
  // is whole, and then kept for `finish`. The part file is gone on any
  // other fault. Called on a thread of the pool's when it runs work,
  // beside the downloads of other slots.
  SaveFault (*download)(void* files, std::int32_t slot, std::int32_t index, const Text& address,
                        FileAnswer& answer);
  // Gives item `index`'s whole file the final name `name`, as come from
  // `address`: NameTaken when a file has that name; Failed with its
  // `fault` otherwise (Held leaves the part file). Called on the run's
  // thread, in the items' order.
  NameOpening (*finish)(void* files, std::int32_t index, const Text& address, const FileName& name,
                        SaveFault& fault);
  // The lookup of item `index` begins. May be null.
  void (*started)(void* context, std::int32_t index);
  // What item `index` came to. False ends the run: whoever was told has gone.
  bool (*told)(void* context, std::int32_t index, const SavedItem& item);
  void* context;
  void* files;  // the file steps' own
  // When given, the lookups go through it, `jobs` at a time, ahead of the
  // files (lookup_run.h), and lookUp is not used but to renew an address.
  // Where the pool runs work, min(jobs, kMostFilesAtOnce) files download
  // side by side in it, and the lookups and the files together hold at
  // most `jobs` slots; else the files come one at a time.
  const FetchPool* lookUps = nullptr;
  std::int32_t jobs = 1;
};

// Saves the `count` items whose numbers are at `numbers` and requests at
// `urls`, telling each in the items' order; their lookups may run ahead
// and their files side by side (lookUps), and the time a file takes is not
// charged to the lookups'. The part files are opened under the names their
// answers give, and the whole files named, in the items' order, so an
// earlier item has the plain name whichever file ends first. A file
// whose address, looked up ahead, has expired (Expired) has its sound
// looked up once more through lookUp and its new address tried once. A
// lookup that finds no service ends the asking, and so does a full disk,
// which starts no other file: the items after either are told without
// being asked. The files under way are waited for before the end. Returns
// the number of items told, or kSaveLacksMemory, having told none, when
// the memory for the run's table cannot be had.
std::int32_t runSaves(const std::string_view* numbers, std::int32_t count, const Text* urls,
                      const SaveSteps& steps);
