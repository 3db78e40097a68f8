// The name under which a downloaded sound is saved: made from its title,
// its server's header or its address, which come from afar and are never
// trusted, so that it is only ever a plain name inside the folder, and
// always one of an audio file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lookup/name_units.h"

inline constexpr std::int32_t kLongestFileName = 120;  // characters, the extension kept

// A file's name in UTF-16 code units: at most kLongestFileName of them.
struct FileName {
  char16_t units[kLongestFileName + 1] = {};
  std::int32_t length = 0;
  std::u16string_view view() const {
    return std::u16string_view(units, static_cast<std::size_t>(length));
  }
};

// The name under which the sound `number` (ASCII digits) is saved, from its
// download `address`: the address's last path segment (before any '?' or
// '#'), percent-decoded, read as UTF-8 when it is well-formed UTF-8, else
// through `ansi` (never null). Then:
// - \ / : * ? " < > | and the control characters become '_';
// - blanks at its start, and dots and blanks at its end, go;
// - a name that is empty, or without an extension (no dot but at its start),
//   becomes "<number>.mp3";
// - a name whose extension is not an audio one (mp3, m4a, aac, wav, ogg, oga,
//   opus, flac, wma, amr, ape, in any case) gets ".mp3" after it;
// - a device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9, LPT1-9 and
//   the superscript-digit forms, in any case) before its first dot and any
//   blanks there gets '_' before it;
// - the part before the extension is cut, never inside a surrogate pair, so
//   that the whole stays within kLongestFileName.
// A segment of more than kLongestSegment bytes, decoded, is no real name
// and gives "<number>.mp3" too.
FileName fileNameFor(std::string_view address, std::string_view number, AnsiDecoder ansi);

// What may name a saved sound; each is empty when unknown.
struct NameSources {
  std::string_view number;       // the sound's number, or its text as sent
  std::string_view title;        // the answer's title, escapes not decoded (json_title.h)
  std::string_view disposition;  // the file's Content-Disposition
  std::string_view reached;      // where the file was reached, after its redirections
  std::string_view given;        // the download address the answer gave
  std::string_view contentType;  // the file's Content-Type
};

// The name of a saved sound, from the first source that gives one:
// 1. the title (title_name.h), unless nothing but blanks and dots;
// 2. the Content-Disposition's name (disposition_name.h), the same;
// 3. the last segment of the address reached, when it has an audio
//    extension;
// 4. fileNameFor the given address and the number.
// A title's or a header's name keeps an audio extension of its own, and
// never loses a part that only looks like one; else it gets the first
// audio extension of: the header's name (for a title), the address reached,
// the given address, the Content-Type (audio/mpeg .mp3, audio/mp4 and
// audio/x-m4a .m4a, audio/aac .aac, audio/ogg .ogg, audio/wav and
// audio/x-wav .wav, audio/flac .flac); else ".mp3". The rules of
// fileNameFor hold for every name.
FileName chosenFileName(const NameSources& sources, AnsiDecoder ansi);

// `name` numbered for a collision, "stem (n).ext" (n >= 2), its stem
// shortened so that it stays within kLongestFileName.
FileName numberedFileName(const FileName& name, std::int32_t n);

// The most numbers tried after a name that is taken: "name (2)" on.
inline constexpr std::int32_t kMostNumberedNames = 9999;

// Offers `name`, then its numbered names from "(2)" to the last, to
// `taken`, until it finds one free; false when every one was taken.
template <typename Taken>
bool offerNumberedNames(const FileName& name, Taken taken) {
  if (!taken(name)) return true;
  for (std::int32_t n = 2; n <= kMostNumberedNames + 1; ++n) {
    if (!taken(numberedFileName(name, n))) return true;
  }
  return false;
}
