// The texts that reach the edit box without typing: a text dropped on the
// window, looked up at once, and the share-page addresses another program
// left on the clipboard, whose numbers wait in the box for a click.
#include "app/main_window.h"
#include "lookup/text_at_hand.h"
#include "runtime/window/clipboard.h"
#include "service_hosts.h"

namespace {

// What the clipboard held when last looked at: the same copy is taken once.
ClipboardWatch clipboardWatch;

}  // namespace

bool takesDroppedText(std::string_view text) { return holdsItems(text, SOUND_WEB_HOST); }

void onTextDropped(Text text) {
  replaceSongIdText(text);
  onDownloadClicked();
}

void pickUpCopiedAddresses() {
  if (songIdLength() != 0) return;  // what the user typed stays
  const Text copied = clipboardWatch.textIfChanged();
  if (copied.isAbsent()) return;
  const Text numbers = numbersOfCopiedAddresses(copied.view(), SOUND_WEB_HOST);
  if (!numbers.isAbsent()) replaceSongIdText(numbers);
}
