// See list_lookup.h. The lookup's record lives on the heap from the click
// to its message, as the run of fetches hands it back to each handler.
#include "app/list_lookup.h"

#include <new>
#include <utility>

#include "app/lookup_steps.h"
#include "app/main_window.h"
#include "lookup/batch_texts.h"
#include "runtime/base/heap.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/window_builder_win32.h"

namespace {

struct ListLookup {
  Text typed;  // the items' numbers point into it
  BatchResults results;
};

void release(ListLookup* lookup) {
  lookup->~ListLookup();
  heapRelease(lookup);
}

void onItemStarted(void* context, std::int32_t index) {
  const ListLookup* lookup = static_cast<const ListLookup*>(context);
  Text title = progressTitle(kMainWindowTitle, index + 1, lookup->results.total());
  if (!title.isAbsent()) setProgramTitle(title);
}

void onItemAnswered(void* context, std::int32_t index, ByteSet body) {
  static_cast<ListLookup*>(context)->results.settle(index, std::move(body));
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

void onListEnded(void* context, std::int32_t) {
  ListLookup* lookup = static_cast<ListLookup*>(context);
  setProgramTitle(kMainWindowTitle);
  showResults(lookup->results);
  release(lookup);
}

}  // namespace

void lookUpList(Text typed, const ItemList& items) {
  void* block = heapTryAllocate(sizeof(ListLookup));
  if (block == nullptr) return showNoAddress();
  ListLookup* lookup = new (block) ListLookup{std::move(typed), BatchResults(items)};
  Text urls[kMostItems];
  for (std::int32_t i = 0; i < items.count(); ++i) urls[i] = requestAddressOf(items.number(i));
  if (!startBackgroundRun(urls, items.count(), fetchInTurn,
                          {onItemStarted, onItemAnswered, onListEnded, lookup})) {
    release(lookup);
    showNoAddress();
  }
}
