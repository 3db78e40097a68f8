// The click on "下载": from the typed number to the address on the
// clipboard. The fetch runs on a thread of its own; the rest, before and
// after it, on the user-interface thread. Every value made here is released
// as soon as the next one has been made from it; only resultText outlives
// the lookup.
#include <utility>

#include "app/application.h"
#include "app/main_window.h"
#include "lookup/answer_outcome.h"
#include "lookup/extract_between.h"
#include "lookup/share_address.h"
#include "runtime/http/http_fetch.h"
#include "runtime/text/text_operations.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/clipboard.h"
#include "runtime/window/message_box.h"
#include "service_hosts.h"

namespace {
constexpr char kInfoAddressPrefix[] = "http://" SOUND_API_HOST "/sound/info?sound_id=";

// What was typed, or the number alone when a whole share-page address was
// pasted in its place.
Text soundIdText() {
  Text typed = songIdText();
  const std::string_view soundId = shareAddressSoundId(typed.view(), SOUND_WEB_HOST);
  if (soundId.empty()) return typed;
  return Text::copyOf(soundId.data(), soundId.size());
}

// The failure message, for whatever the answer could not be made into.
void showNoAddress() {
  resultText = Text(kExtractFailedText);
  showMessage(concatText(kAddressLabel, resultText), 0);
}

// The message is made before the clipboard is touched, so that running out
// of memory for it leaves the clipboard as it was.
void showAddress() {
  Text copiedMessage = tryConcatText(kAddressLabel, resultText, kCopiedSentence);
  if (copiedMessage.isAbsent()) return showNoAddress();
  if (setClipboardText(resultText)) {
    showMessage(copiedMessage, 0);
    return;
  }
  copiedMessage = Text();
  Text failedMessage = tryConcatText(kAddressLabel, resultText, kCopyFailedSentence);
  if (failedMessage.isAbsent()) return showNoAddress();
  showMessage(failedMessage, 0);
}

// Everything made from the answer is made without the fatal report: an
// answer too large for the memory left ends in the failure message.
void onAnswerFetched(ByteSet body) {
  resultText = bytesToText(std::move(body));

  switch (settleAnswer(resultText)) {
    case AnswerOutcome::SoundMissing:
      showMessage(kSoundMissingText, 0);
      return;
    case AnswerOutcome::NoAddress:
      showNoAddress();  // nothing to copy: the clipboard keeps what the user had on it
      return;
    case AnswerOutcome::Address:
      showAddress();
      return;
  }
}

}  // namespace

void onDownloadClicked() {
  if (backgroundFetchRunning()) return;  // one lookup at a time
  // A text that cannot fit the request is not read, let alone sent.
  if (songIdLength() > kLongestRequestPath ||
      !startBackgroundFetch(concatText(kInfoAddressPrefix, soundIdText()), onAnswerFetched)) {
    showNoAddress();
  }
}
