// The click on "下载": from the typed number to the address on the
// clipboard. Every value made here is released as soon as the next one has
// been made from it; only resultText outlives the click.
#include "app/application.h"
#include "app/main_window.h"
#include "lookup/answer_outcome.h"
#include "lookup/share_address.h"
#include "runtime/http/http_fetch.h"
#include "runtime/text/text_operations.h"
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

}  // namespace

void onDownloadClicked() {
  ByteSet body;
  {
    Text address = concatText(kInfoAddressPrefix, soundIdText());
    body = fetchUrlBytes(address);
  }
  resultText = bytesToText(body);
  body = ByteSet();

  switch (settleAnswer(resultText)) {
    case AnswerOutcome::SoundMissing:
      showMessage(kSoundMissingText, 0);
      return;
    case AnswerOutcome::NoAddress:
      // Nothing to copy: the clipboard keeps what the user had on it.
      showMessage(concatText(kAddressLabel, resultText), 0);
      return;
    case AnswerOutcome::Address: {
      bool copied = setClipboardText(resultText);
      showMessage(concatText(kAddressLabel, resultText,
                             copied ? Text(kCopiedSentence) : Text(kCopyFailedSentence)),
                  0);
      return;
    }
  }
}
