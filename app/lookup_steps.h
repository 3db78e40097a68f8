// What the lookup of one item and the lookup of a list share: the request's
// address, the fetches' work, the failure message, and the copy of
// resultText with its message.
#pragma once

#include <string_view>

#include "app/application.h"
#include "lookup/answer_outcome.h"
#include "lookup/typed_text.h"
#include "runtime/base/text.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/clipboard.h"
#include "runtime/window/message_box.h"

// The request for the sound `soundId`, as typed or as a number, to the
// program's own API host.
Text requestAddressOf(std::string_view soundId);

// The lookups in flight at once for a list, in the window.
extern const std::int32_t kWindowLookupJobs;

// The request of every item of a list, or of the one sound.
OwnedArray<Text> requestsOf(const TypedText& typed);

// The work of every run of lookups on the fetch's thread: the URLs fetched
// four at a time, each within its deadline, by the lookup's rules
// (lookup_run.h); the run's started step carries the count of those
// answered.
void fetchAll(const Text* urls, std::int32_t count, FetchRun& run, void* workContext);

// "下载地址：获取失败", for whatever could not be made into an address;
// resultText becomes the failure text.
void showNoAddress();

// Puts resultText on the clipboard and shows the message that
// `messageWith(sentence)` makes with the copied sentence, or with the
// copy-failed one when the clipboard refuses. Each message is made before
// the clipboard is touched, so that running out of memory for it leaves the
// clipboard as it was: the failure message is shown then.
template <class MessageWith>
void showCopied(MessageWith messageWith) {
  Text copiedMessage = messageWith(Text(kCopiedSentence));
  if (copiedMessage.isAbsent()) return showNoAddress();
  if (setClipboardText(resultText)) {
    showMessage(copiedMessage, 0);
    return;
  }
  copiedMessage = Text();
  Text failedMessage = messageWith(Text(kCopyFailedSentence));
  if (failedMessage.isAbsent()) return showNoAddress();
  showMessage(failedMessage, 0);
}
