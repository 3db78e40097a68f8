// The click on "下载": from the typed number, or list of items, to the
// address on the clipboard. The fetch runs on a thread of its own; the rest,
// before and after it, on the user-interface thread (window_lookup.h).
#include <utility>

#include "app/lookup_steps.h"
#include "app/main_window.h"
#include "app/window_lookup.h"
#include "lookup/batch_texts.h"
#include "lookup/typed_text.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/message_box.h"
#include "service_hosts.h"

void onDownloadClicked() {
  if (backgroundFetchRunning()) return;  // one lookup at a time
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
      return lookUp(std::move(typed));
  }
}
