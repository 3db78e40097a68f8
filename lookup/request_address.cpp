// See request_address.h.
#include "lookup/request_address.h"

#include <cstring>

namespace {

constexpr char kScheme[] = "http://";
constexpr char kInfoPath[] = "/sound/info?sound_id=";

char* put(char* out, std::string_view piece) {
  std::memcpy(out, piece.data(), piece.size());
  return out + piece.size();
}

}  // namespace

// The Text is sized to the exact sum of the four pieces. Each put returns the end of its copy, so
// the next piece follows it. The host and the id go in unescaped.
Text requestAddressOf(std::string_view apiHost, std::string_view soundId) {
  const std::string_view scheme = kScheme;
  const std::string_view infoPath = kInfoPath;
  Text address = Text::withLength(
      static_cast<std::int32_t>(scheme.size() + apiHost.size() + infoPath.size() + soundId.size()));
  char* out = put(address.writableBytes(), scheme);
  out = put(put(out, apiHost), infoPath);
  put(out, soundId);
  return address;
}
