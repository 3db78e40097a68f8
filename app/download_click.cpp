// The click on "下载": from the typed number, or list of items, to the
// address on the clipboard. The fetch runs on a thread of its own; the rest,
// before and after it, on the user-interface thread. Every value made here
// is released as soon as the next one has been made from it; only
// resultText outlives the lookup.
#include <utility>

#include "app/application.h"
#include "app/list_lookup.h"
#include "app/lookup_steps.h"
#include "app/main_window.h"
#include "lookup/answer_outcome.h"
#include "lookup/batch_texts.h"
#include "lookup/item_list.h"
#include "lookup/share_address.h"
#include "runtime/http/http_fetch.h"
#include "runtime/text/text_operations.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/message_box.h"
#include "service_hosts.h"

namespace {

static_assert(kLongestListText > kLongestRequestPath, "a list is read whenever one item fits");

// What was typed, or the number alone when a whole share-page address was
// pasted in its place.
std::string_view soundIdOf(const Text& typed) {
  const std::string_view soundId = shareAddressSoundId(typed.view(), SOUND_WEB_HOST);
  return soundId.empty() ? typed.view() : soundId;
}

// Everything made from the answer is made without the fatal report: an
// answer too large for the memory left ends in the failure message.
void onAnswerFetched(ByteSet body) {
  switch (settleBody(std::move(body), resultText)) {
    case AnswerOutcome::SoundMissing:
      showMessage(kSoundMissingText, 0);
      return;
    case AnswerOutcome::NoAddress:
      showNoAddress();  // nothing to copy: the clipboard keeps what the user had on it
      return;
    case AnswerOutcome::Address:
      showCopied(
          [](const Text& sentence) { return tryConcatText(kAddressLabel, resultText, sentence); });
      return;
  }
}

}  // namespace

void onDownloadClicked() {
  if (backgroundFetchRunning()) return;  // one lookup at a time
  const std::int32_t length = songIdLength();
  // A text too long for a list is not read, let alone sent.
  Text typed = length <= kLongestListText ? songIdText() : Text();
  const ItemList items(typed.view(), SOUND_WEB_HOST);
  if (items.lacksMemory()) return showNoAddress();
  if (items.isTooLong()) {
    showMessage(kTooManyItemsText, 0);
    return;
  }
  if (items.isList()) return lookUpList(std::move(typed), items);
  // A text that cannot fit the request is not sent.
  if (length > kLongestRequestPath ||
      !startBackgroundFetch(requestAddressOf(soundIdOf(typed)), fetchInTurn, onAnswerFetched)) {
    showNoAddress();
  }
}
