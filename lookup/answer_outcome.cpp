// See answer_outcome.h. Every Text made here belongs to the caller's
// `result` or is released before returning.
#include "lookup/answer_outcome.h"

#include <utility>

#include "runtime/text/character_step.h"
#include "lookup/extract_between.h"
#include "lookup/json_source.h"
#include "lookup/json_string.h"
#include "runtime/text/text_operations.h"

namespace {

constexpr char kSoundMissingMarker[] = "Sound not exist";

bool isExtractFailure(const Text& extracted) {
  // extractBetween hands back its literal itself when a marker is missing,
  // so a source value that happens to read the same is still an address.
  return extracted.bytes() == kExtractFailedText;
}

// Raw line breaks and other control bytes would forge lines in the message.
bool holdsControlByte(const Text& address) {
  for (char byte : address.view()) {
    if (static_cast<unsigned char>(byte) < 0x20) return true;
  }
  return false;
}

}  // namespace

Text cutAtStringEnd(const Text& raw) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(raw.bytes());
  const std::int32_t length = raw.length();
  std::int32_t at = 0;
  while (at < length) {
    if (bytes[at] == '"') return tryMidText(raw, 1, at);
    if (bytes[at] == '\\' && at + 1 < length) {
      at += 1 + characterLength(bytes, length, at + 1);  // the backslash and what it escapes
    } else {
      at += characterLength(bytes, length, at);
    }
  }
  return tryMidText(raw, 1, length);
}

AnswerOutcome settleAnswer(Text& result) {
  if (findText(result, kSoundMissingMarker, true) > -1) return AnswerOutcome::SoundMissing;
  if (const std::optional<std::string_view> source = findJsonSource(result)) {
    const auto start = static_cast<std::int32_t>(source->data() - result.bytes()) + 1;
    result = tryMidText(result, start, static_cast<std::int32_t>(source->size()));
  } else {
    result = Text(kExtractFailedText);
  }
  // Each step gives the failure text or the absent text when its memory
  // cannot be had; a non-empty address never decodes to nothing.
  if (!isExtractFailure(result) && result.length() > 0) result = decodeJsonEscapes(result);
  if (isExtractFailure(result) || result.length() == 0 || holdsControlByte(result)) {
    result = Text(kExtractFailedText);
    return AnswerOutcome::NoAddress;
  }
  return AnswerOutcome::Address;
}

AnswerOutcome settleBody(ByteSet body, Text& result) {
  result = bytesToText(std::move(body));
  return settleAnswer(result);
}
