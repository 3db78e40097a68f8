// See answer_outcome.h. Every Text made here belongs to the caller's
// `result` or is released before returning.
#include "lookup/answer_outcome.h"

#include <cstring>
#include <utility>

#include "lookup/extract_between.h"
#include "lookup/json_source.h"
#include "lookup/json_string.h"
#include "lookup/json_title.h"
#include "lookup/name_units.h"
#include "runtime/text/text_operations.h"

namespace {

constexpr char kSoundMissingMarker[] = "Sound not exist";

// Raw line breaks and other control bytes would forge lines in the message.
bool holdsControlByte(const Text& address) {
  for (char byte : address.view()) {
    if (static_cast<unsigned char>(byte) < 0x20) return true;
  }
  return false;
}

// The raw title beside the address, when it is one a name can hold: its
// escapes take six bytes at most for each of a name's characters.
Text titleIn(const Text& answer, std::string_view source) {
  const std::optional<std::string_view> raw = findJsonTitle(answer, source);
  if (!raw || raw->empty() || raw->size() > 6 * static_cast<std::size_t>(kLongestSegment)) {
    return Text();
  }
  Text title = Text::tryWithLength(static_cast<std::int32_t>(raw->size()));
  if (!title.isAbsent()) std::memcpy(title.writableBytes(), raw->data(), raw->size());
  return title;
}

// The address of the answer's source member, its escapes decoded: the
// absent text when there is none, it is empty, or the memory for it cannot
// be had. `title`, when given, gets the raw title beside it, if any.
Text addressIn(const Text& answer, Text* title) {
  const std::optional<std::string_view> source = findJsonSource(answer);
  if (!source || source->empty()) return Text();
  if (title != nullptr) *title = titleIn(answer, *source);
  const auto start = static_cast<std::int32_t>(source->data() - answer.bytes()) + 1;
  const Text raw = tryMidText(answer, start, static_cast<std::int32_t>(source->size()));
  if (raw.isAbsent()) return Text();
  return decodeJsonEscapes(raw);
}

}  // namespace

Text cutAtStringEnd(const Text& raw) {
  const std::int32_t end =
      stringEndIn(reinterpret_cast<const unsigned char*>(raw.bytes()), raw.length(), 0);
  return tryMidText(raw, 1, end < 0 ? raw.length() : end);
}

AnswerOutcome settleAnswer(Text& result, Text* title) {
  if (findText(result, kSoundMissingMarker, true) > -1) return AnswerOutcome::SoundMissing;
  Text address = addressIn(result, title);
  if (address.isAbsent() || holdsControlByte(address)) {
    result = Text(kExtractFailedText);
    return AnswerOutcome::NoAddress;
  }
  result = std::move(address);
  return AnswerOutcome::Address;
}

AnswerOutcome settleBody(ByteSet body, Text& result, Text* title) {
  result = bytesToText(std::move(body));
  return settleAnswer(result, title);
}
