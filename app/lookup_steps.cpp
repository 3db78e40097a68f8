// See lookup_steps.h. The API host is the program's own: a test build names
// its loopback service there.
#include "app/lookup_steps.h"

#include "lookup/extract_between.h"
#include "runtime/text/text_operations.h"
#include "service_hosts.h"

namespace {
constexpr char kInfoAddressPrefix[] = "http://" SOUND_API_HOST "/sound/info?sound_id=";
}  // namespace

Text requestAddressOf(const Text& soundId) { return concatText(kInfoAddressPrefix, soundId); }

Text requestAddressOf(std::string_view soundId) {
  return requestAddressOf(Text::copyOf(soundId.data(), soundId.size()));
}

void showNoAddress() {
  resultText = Text(kExtractFailedText);
  showMessage(concatText(kAddressLabel, resultText), 0);
}
