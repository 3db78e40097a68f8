// See save_name.h. The name is made in three steps: the segment's bytes,
// their characters, and the name composed of a stem and an extension, the
// stem being what is cut when the whole is too long.
#include "lookup/save_name.h"

#include "runtime/text/utf8_check.h"

namespace {

constexpr std::u16string_view kAudioExtensions[] = {
    u"mp3", u"m4a", u"aac", u"wav", u"ogg", u"oga", u"opus", u"flac", u"wma", u"amr", u"ape"};
constexpr std::u16string_view kMp3 = u".mp3";
constexpr char16_t kReplacement = u'_';

// The segment's bytes, percent-decoded, or its characters.
struct SegmentBytes {
  unsigned char bytes[kLongestSegment];
  std::int32_t length = 0;
};
struct SegmentUnits {
  char16_t units[kLongestSegment];
  std::int32_t length = 0;
};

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

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False when the decoded bytes do not fit; a '%' without two hex digits
// after it stands for itself.
bool percentDecode(std::string_view segment, SegmentBytes& out) {
  for (std::size_t at = 0; at < segment.size(); ++at) {
    if (out.length == kLongestSegment) return false;
    int byte = static_cast<unsigned char>(segment[at]);
    if (segment[at] == '%' && segment.size() - at > 2) {
      const int high = hexValue(segment[at + 1]);
      const int low = hexValue(segment[at + 2]);
      if (high >= 0 && low >= 0) {
        byte = high * 16 + low;
        at += 2;
      }
    }
    out.bytes[out.length++] = static_cast<unsigned char>(byte);
  }
  return true;
}

// Well-formed UTF-8 as UTF-16, a character above U+FFFF as a surrogate pair:
// never more units than bytes.
std::int32_t utf8ToUtf16(const unsigned char* bytes, std::int32_t size, char16_t* out) {
  std::int32_t written = 0;
  for (std::int32_t at = 0; at < size;) {
    const unsigned char lead = bytes[at++];
    int trail = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t code = trail == 0 ? lead : lead & (0x3F >> trail);
    for (; trail > 0; --trail) code = (code << 6) | (bytes[at++] & 0x3F);
    if (code >= 0x10000) {
      code -= 0x10000;
      out[written++] = static_cast<char16_t>(0xD800 + (code >> 10));
      out[written++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out[written++] = static_cast<char16_t>(code);
    }
  }
  return written;
}

void decode(const SegmentBytes& in, AnsiDecoder ansi, SegmentUnits& out) {
  bool ascii = true;
  for (std::int32_t at = 0; at < in.length; ++at) ascii = ascii && in.bytes[at] < 0x80;
  if (ascii || isUtf8BeyondAscii(in.bytes, static_cast<std::size_t>(in.length))) {
    out.length = utf8ToUtf16(in.bytes, in.length, out.units);
  } else {
    const std::string_view bytes(reinterpret_cast<const char*>(in.bytes),
                                 static_cast<std::size_t>(in.length));
    out.length = ansi(bytes, out.units, kLongestSegment);
  }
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

bool isAudioExtension(std::u16string_view extension) {
  for (const std::u16string_view audio : kAudioExtensions) {
    if (equalIgnoringCase(extension, audio)) return true;
  }
  return false;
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
  return equalIgnoringCase(name, u"con") || equalIgnoringCase(name, u"prn") ||
         equalIgnoringCase(name, u"aux") || equalIgnoringCase(name, u"nul") ||
         equalIgnoringCase(name, u"com") || equalIgnoringCase(name, u"lpt") ||
         equalIgnoringCase(name, u"conin$") || equalIgnoringCase(name, u"conout$");
}

void append(FileName& name, std::u16string_view part) {
  for (const char16_t unit : part) name.units[name.length++] = unit;
}

// `head`, then `stem` cut where the whole would be too long (never between
// the two halves of a surrogate pair), then `tail`; the caller keeps head
// and tail short.
FileName composed(std::u16string_view head, std::u16string_view stem, std::u16string_view tail) {
  std::size_t room = static_cast<std::size_t>(kLongestFileName) - head.size() - tail.size();
  if (stem.size() > room) {
    if (stem[room - 1] >= 0xD800 && stem[room - 1] <= 0xDBFF) --room;
    stem.remove_suffix(stem.size() - room);
  }
  FileName name;
  append(name, head);
  append(name, stem);
  append(name, tail);
  return name;
}

// The rules of a name applied to its characters: forbidden ones replaced,
// blanks and dots trimmed, a device name escaped, an audio extension kept
// or ".mp3" added. Without an extension the name is `bare` when given, else
// the characters with ".mp3"; "_.mp3" when nothing is left.
FileName ruledName(SegmentUnits& units, const FileName* bare) {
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
  std::u16string_view tail = kMp3;
  if (dot != std::u16string_view::npos) {
    std::u16string_view extension = name;
    extension.remove_prefix(dot + 1);
    if (isAudioExtension(extension)) {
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
    SegmentBytes bytes;
    for (const char c : number.substr(0, kLongestSegment)) {
      bytes.bytes[bytes.length++] = static_cast<unsigned char>(c);
    }
    SegmentUnits units;
    decode(bytes, ansi, units);
    return ruledName(units, nullptr);
  }
  char16_t digits[kLongestFileName];
  std::size_t length = 0;
  for (; length < number.size() && length < sizeof digits / sizeof *digits; ++length) {
    digits[length] = static_cast<unsigned char>(number[length]);
  }
  return composed({}, std::u16string_view(digits, length), kMp3);
}

}  // namespace

FileName fileNameFor(std::string_view address, std::string_view number, AnsiDecoder ansi) {
  const FileName bare = numberName(number, ansi);
  SegmentBytes bytes;
  if (!percentDecode(lastSegment(address), bytes)) return bare;
  SegmentUnits units;
  decode(bytes, ansi, units);
  return ruledName(units, &bare);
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
