// See window_lookup.h. The lookup's record lives on the heap from the click
// to its message, as the run of fetches hands it back to each handler.
#include "app/window_lookup.h"

#include <utility>

#include "app/lookup_steps.h"
#include "app/main_window.h"
#include "lookup/batch_results.h"
#include "lookup/batch_texts.h"
#include "runtime/base/shared_record.h"
#include "runtime/text/text_operations.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/window_builder_win32.h"

namespace {

struct WindowLookup : SharedRecord<WindowLookup> {
  explicit WindowLookup(TypedText read)
      : typed(std::move(read)), isList(typed.kind() == TypedKind::List), results(typed.items()) {}
  TypedText typed;  // the items' numbers point into it
  bool isList;
  BatchResults results;                              // a list's
  AnswerOutcome outcome = AnswerOutcome::NoAddress;  // one sound's, its answer settled
  Text settled;
};

void onItemsAnswered(void* context, std::int32_t answered) {
  const WindowLookup* lookup = static_cast<const WindowLookup*>(context);
  if (!lookup->isList) return;
  Text title = progressTitle(kMainWindowTitle, answered, lookup->results.total());
  if (!title.isAbsent()) setProgramTitle(title);
}

// Everything made from an answer is made without the fatal report: an
// answer too large for the memory left ends in the failure message.
void onItemAnswered(void* context, std::int32_t index, ByteSet body) {
  WindowLookup* lookup = static_cast<WindowLookup*>(context);
  if (lookup->isList) return lookup->results.settle(index, std::move(body));
  lookup->outcome = settleBody(std::move(body), lookup->settled);
}

void showAnswer(AnswerOutcome outcome) {
  switch (outcome) {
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

void showResults(const BatchResults& results) {
  resultText = batchClipboardText(results);
  if (results.found() == 0) {
    Text message = batchMessage(results, Text());
    if (message.isAbsent()) return showNoAddress();
    showMessage(message, 0);  // nothing to copy: the clipboard keeps what the user had on it
    return;
  }
  if (resultText.isAbsent()) return showNoAddress();
  showCopied([&](const Text& sentence) { return batchMessage(results, sentence); });
}

void onLookupEnded(void* context, std::int32_t) {
  WindowLookup* lookup = static_cast<WindowLookup*>(context);
  if (lookup->isList) {
    setProgramTitle(kMainWindowTitle);
    showResults(lookup->results);
  } else {
    resultText = std::move(lookup->settled);
    showAnswer(lookup->outcome);
  }
  lookup->letGo();
}

}  // namespace

void lookUp(TypedText typed) {
  WindowLookup* lookup = WindowLookup::make(1, std::move(typed));
  if (lookup == nullptr) return showNoAddress();
  if (!startBackgroundRun(requestsOf(lookup->typed), fetchAll,
                          {onItemsAnswered, onItemAnswered, onLookupEnded, lookup})) {
    lookup->letGo();
    showNoAddress();
  }
}
