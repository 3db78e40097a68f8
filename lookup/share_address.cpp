// See share_address.h.
#include "lookup/share_address.h"

#include <cstddef>

namespace {

constexpr std::string_view kWww = "www.";
constexpr std::string_view kSoundPath = "/sound/";

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

char foldedAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (foldedAscii(text[i]) != foldedAscii(prefix[i])) return false;
  }
  return true;
}

// The text after its first `count` bytes, which it has: made without
// substr, whose range check would bring the exception machinery into the
// executable.
std::string_view after(std::string_view text, std::size_t count) {
  text.remove_prefix(count);
  return text;
}

std::string_view withoutPrefixIgnoringCase(std::string_view text, std::string_view prefix) {
  return startsWithIgnoringCase(text, prefix) ? after(text, prefix.size()) : text;
}

std::string_view withoutBlanksAtTheEnds(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The digits of a `path` that begins with "/sound/" and a digit, or empty.
std::string_view soundIdOfPath(std::string_view path) {
  if (path.size() < kSoundPath.size() ||
      std::string_view(path.data(), kSoundPath.size()) != kSoundPath) {
    return {};
  }
  path.remove_prefix(kSoundPath.size());
  std::size_t digits = 0;
  while (digits < path.size() && isDigit(path[digits])) ++digits;
  return std::string_view(path.data(), digits);
}

}  // namespace

std::string_view shareAddressSoundId(std::string_view typed, std::string_view webHost) {
  std::string_view address = withoutBlanksAtTheEnds(typed);
  for (std::string_view scheme : {"http://", "https://"}) {
    if (!startsWithIgnoringCase(address, scheme)) continue;
    address.remove_prefix(scheme.size());
    break;
  }
  // Both sides without "www.", but a typed "www." is tried both ways, as the
  // host itself may begin with "www." again.
  const std::string_view host = withoutPrefixIgnoringCase(webHost, kWww);
  for (std::string_view rest : {address, withoutPrefixIgnoringCase(address, kWww)}) {
    if (!startsWithIgnoringCase(rest, host)) continue;
    const std::string_view soundId = soundIdOfPath(after(rest, host.size()));
    if (!soundId.empty()) return soundId;
  }
  return {};
}
