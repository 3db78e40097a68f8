// The click on "下载" and its sibling, the save: from the typed number, or
// list of items, to the address on the clipboard or the sound in the
// Downloads folder. The fetches run on a thread of their own; the rest,
// before and after them, on the user-interface thread (window_lookup.h,
// window_save.h).
#include <utility>

#include "app/lookup_steps.h"
#include "app/main_window.h"
#include "app/window_lookup.h"
#include "app/window_save.h"
#include "lookup/batch_texts.h"
#include "lookup/typed_text.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/message_box.h"
#include "service_hosts.h"

namespace {

// Reads the edit box and hands what it holds to `act`, unless it holds
// nothing to ask for; one run at a time.
void actOnTyped(void (*act)(TypedText typed)) {
  if (backgroundFetchRunning()) return;
  TypedText typed = TypedText::read(songIdLength(), songIdText, SOUND_WEB_HOST);
  switch (typed.kind()) {
    case TypedKind::TooLong:  // a text that cannot fit the request is not sent
    case TypedKind::NoMemory:
      return showNoAddress();
    case TypedKind::TooMany:
      showMessage(kTooManyItemsText, 0);
      return;
    case TypedKind::List:
    case TypedKind::OneItem:
    case TypedKind::AsTyped:
      return act(std::move(typed));
  }
}

}  // namespace

void onDownloadClicked() { actOnTyped(lookUp); }

void onSaveRequested() { actOnTyped(saveToDownloads); }
