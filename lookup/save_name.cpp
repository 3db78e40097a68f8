// See save_name.h. The name is made in three steps: the segment's bytes,
// their characters, and the name composed of a stem and an extension, the
// stem being what is cut when the whole is too long.
#include "lookup/save_name.h"

#include "lookup/disposition_name.h"
#include "lookup/title_name.h"

namespace {

constexpr std::u16string_view kAudioExtensions[] = {u".mp3", u".m4a", u".aac",  u".wav",
                                                    u".ogg", u".oga", u".opus", u".flac",
                                                    u".wma", u".amr", u".ape"};
constexpr std::u16string_view kMp3 = u".mp3";
// The audio types a Content-Type may name, each with its extension's place
// among kAudioExtensions.
constexpr struct {
  char name[12];
  unsigned char extension;
} kAudioTypes[] = {{"audio/mpeg", 0}, {"audio/mp4", 1}, {"audio/x-m4a", 1}, {"audio/aac", 2},
                   {"audio/ogg", 4},  {"audio/wav", 3}, {"audio/x-wav", 3}, {"audio/flac", 7}};
constexpr char16_t kReplacement = u'_';
// Windows opens a device for these names (and com and lpt with a digit).
constexpr std::u16string_view kDevices[] = {u"con", u"prn", u"aux",    u"nul",
                                            u"com", u"lpt", u"conin$", u"conout$"};

std::string_view after(std::string_view text, std::size_t count) {
  text.remove_prefix(count);
  return text;
}

// The last segment of the address's path, without its query and fragment.
std::string_view lastSegment(std::string_view address) {
  const std::size_t end = address.find_first_of("?#");
  if (end != std::string_view::npos) address.remove_suffix(address.size() - end);
  const std::size_t scheme = address.find("://");
  if (scheme != std::string_view::npos) {
    address = after(address, scheme + 3);
    const std::size_t path = address.find('/');
    if (path == std::string_view::npos) return {};
    address = after(address, path);
  }
  const std::size_t slash = address.rfind('/');
  return slash == std::string_view::npos ? address : after(address, slash + 1);
}

// The last segment of `address`, percent-decoded, as characters; false
// when it does not fit.
bool segmentUnits(std::string_view address, AnsiDecoder ansi, NameUnits& out) {
  NameBytes bytes;
  out.length = 0;
  return appendPercentDecoded(lastSegment(address), bytes) &&
         appendDecoded(bytes.view(), ansi, out);
}

bool isForbidden(char16_t c) {
  return c < 0x20 || c == 0x7F || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' ||
         c == u'"' || c == u'<' || c == u'>' || c == u'|';
}

char16_t foldedAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool equalIgnoringCase(std::u16string_view text, std::u16string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (foldedAscii(text[i]) != lower[i]) return false;
  }
  return true;
}

// The audio extension that `extension` (from its dot on) is, as the list
// writes it; empty when it is none.
std::u16string_view audioExtension(std::u16string_view extension) {
  for (const std::u16string_view audio : kAudioExtensions) {
    if (equalIgnoringCase(extension, audio)) return audio;
  }
  return {};
}

// The position of the dot before the extension, or npos: a dot at the
// start begins a name, not an extension.
std::size_t extensionDot(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  return dot == 0 ? std::u16string_view::npos : dot;
}

bool isDeviceDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

// Windows opens a device for these, whatever follows the first dot, and
// blanks before that dot do not count.
bool isDeviceName(std::u16string_view name) {
  const std::size_t dot = name.find(u'.');
  if (dot != std::u16string_view::npos) name.remove_suffix(name.size() - dot);
  while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
  if (name.size() == 4 && isDeviceDigit(name[3])) name.remove_suffix(1);
  for (const std::u16string_view device : kDevices) {
    if (equalIgnoringCase(name, device)) return true;
  }
  return false;
}

void append(FileName& name, std::u16string_view part) {
  for (const char16_t unit : part) name.units[name.length++] = unit;
}

// `head`, then `stem` cut where the whole would be too long (never between
// the two halves of a surrogate pair, and without the blanks and dots the
// cut leaves at its end), then `tail`; the caller keeps head and tail
// short. A name the cut makes a device's gets '_' before it.
FileName composed(std::u16string_view head, std::u16string_view stem, std::u16string_view tail) {
  const std::u16string_view whole = stem;
  std::size_t room = static_cast<std::size_t>(kLongestFileName) - head.size() - tail.size();
  if (stem.size() > room) {
    if (stem[room - 1] >= 0xD800 && stem[room - 1] <= 0xDBFF) --room;
    stem.remove_suffix(stem.size() - room);
    while (!stem.empty() && (stem.back() == u' ' || stem.back() == u'.')) stem.remove_suffix(1);
    if (stem.empty()) stem = u"_";
  }
  FileName name;
  append(name, head);
  append(name, stem);
  append(name, tail);
  if (head.empty() && stem.size() < whole.size() && isDeviceName(name.view())) {
    return composed(u"_", whole, tail);
  }
  return name;
}

// The rules of a name applied to its characters: forbidden ones replaced,
// blanks and dots trimmed, a device name escaped, an audio extension kept
// or `fallback` added. Without an extension the name is `bare` when given,
// else the characters with `fallback`; "_" and it when nothing is left.
FileName ruledName(NameUnits& units, const FileName* bare, std::u16string_view fallback = kMp3) {
  for (std::int32_t at = 0; at < units.length; ++at) {
    if (isForbidden(units.units[at])) units.units[at] = kReplacement;
  }
  std::u16string_view name(units.units, static_cast<std::size_t>(units.length));
  while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
  while (!name.empty() && (name.back() == u' ' || name.back() == u'.')) name.remove_suffix(1);
  const std::size_t dot = extensionDot(name);
  if (dot == std::u16string_view::npos && bare != nullptr) return *bare;
  if (name.empty()) name = u"_";

  std::u16string_view stem = name;
  std::u16string_view tail = fallback;
  if (dot != std::u16string_view::npos) {
    std::u16string_view extension = name;
    extension.remove_prefix(dot);
    if (!audioExtension(extension).empty()) {
      stem.remove_suffix(name.size() - dot);
      tail = name;
      tail.remove_prefix(dot);
    }
  }
  const std::u16string_view head = isDeviceName(name) ? u"_" : u"";
  return composed(head, stem, tail);
}

bool isNumber(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

// The name of a sound whose address gives none: "<number>.mp3", or, for a
// text sent as typed, that text under the rules of any name.
FileName numberName(std::string_view number, AnsiDecoder ansi) {
  if (!isNumber(number)) {
    NameUnits units;
    appendDecoded(number.substr(0, kLongestSegment), ansi, units);
    return ruledName(units, nullptr);
  }
  char16_t digits[kLongestFileName];
  std::size_t length = 0;
  for (; length < number.size() && length < sizeof digits / sizeof *digits; ++length) {
    digits[length] = static_cast<unsigned char>(number[length]);
  }
  return composed({}, std::u16string_view(digits, length), kMp3);
}

// The audio extension of a name's characters, trimmed as ruledName trims
// them, as the list writes it; empty when it has none.
std::u16string_view audioExtensionOf(const NameUnits& units) {
  std::u16string_view name = units.view();
  while (!name.empty() && (name.back() == u' ' || name.back() == u'.')) name.remove_suffix(1);
  const std::size_t dot = extensionDot(name);
  if (dot == std::u16string_view::npos) return {};
  name.remove_prefix(dot);
  return audioExtension(name);
}

// Nothing but blanks, dots and control characters: no name.
bool namesNothing(const NameUnits& units) {
  for (const char16_t unit : units.view()) {
    if (unit > u' ' && unit != u'.' && unit != u'　') return false;
  }
  return true;
}

std::u16string_view typeExtension(std::string_view type) {
  const std::size_t end = type.find(';');
  if (end != std::string_view::npos) type.remove_suffix(type.size() - end);
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  for (std::size_t known = 0; known < sizeof kAudioTypes / sizeof *kAudioTypes; ++known) {
    const std::string_view name = kAudioTypes[known].name;
    bool same = type.size() == name.size();
    for (std::size_t i = 0; i < type.size() && same; ++i) {
      same = foldedAscii(static_cast<unsigned char>(type[i])) == name[i];
    }
    if (same) return kAudioExtensions[kAudioTypes[known].extension];
  }
  return kMp3;
}

// The extension a title's or a header's name without one of its own gets.
std::u16string_view fallbackExtension(const NameSources& sources, AnsiDecoder ansi, bool forTitle) {
  NameUnits units;
  std::u16string_view extension;
  if (forTitle && dispositionNameUnits(sources.disposition, ansi, units)) {
    extension = audioExtensionOf(units);
  }
  if (extension.empty() && segmentUnits(sources.reached, ansi, units)) {
    extension = audioExtensionOf(units);
  }
  if (extension.empty() && segmentUnits(sources.given, ansi, units)) {
    extension = audioExtensionOf(units);
  }
  return extension.empty() ? typeExtension(sources.contentType) : extension;
}

}  // namespace

FileName fileNameFor(std::string_view address, std::string_view number, AnsiDecoder ansi) {
  const FileName bare = numberName(number, ansi);
  NameUnits units;
  if (!segmentUnits(address, ansi, units)) return bare;
  return ruledName(units, &bare);
}

FileName chosenFileName(const NameSources& sources, AnsiDecoder ansi) {
  NameUnits units;
  if (titleNameUnits(sources.title, ansi, units) && !namesNothing(units)) {
    return ruledName(units, nullptr, fallbackExtension(sources, ansi, true));
  }
  if (dispositionNameUnits(sources.disposition, ansi, units) && !namesNothing(units)) {
    return ruledName(units, nullptr, fallbackExtension(sources, ansi, false));
  }
  if (segmentUnits(sources.reached, ansi, units) && !audioExtensionOf(units).empty()) {
    return ruledName(units, nullptr);
  }
  return fileNameFor(sources.given, sources.number, ansi);
}

FileName numberedFileName(const FileName& name, std::int32_t n) {
  // " (", at most ten digits, ")", the dot and an extension kept short.
  constexpr std::size_t kLongestTail = 24;
  char16_t tail[kLongestTail];
  std::size_t tailLength = 0;
  tail[tailLength++] = u' ';
  tail[tailLength++] = u'(';
  char16_t digits[10];
  std::size_t digitCount = 0;
  for (std::uint32_t rest = static_cast<std::uint32_t>(n); digitCount == 0 || rest > 0;
       rest /= 10) {
    digits[digitCount++] = static_cast<char16_t>(u'0' + rest % 10);
  }
  while (digitCount > 0) tail[tailLength++] = digits[--digitCount];
  tail[tailLength++] = u')';

  std::u16string_view stem = name.view();
  const std::size_t dot = extensionDot(stem);
  if (dot != std::u16string_view::npos && stem.size() - dot <= kLongestTail - tailLength) {
    for (std::size_t at = dot; at < stem.size(); ++at) tail[tailLength++] = stem[at];
    stem.remove_suffix(stem.size() - dot);
  }
  return composed({}, stem, std::u16string_view(tail, tailLength));
}
