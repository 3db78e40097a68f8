// The floor's clipboard: the address copied for the user, and the numbers
// of share-page addresses copied elsewhere, put into the empty edit box.
#include <cstring>

#include "app/main_window_entries.h"
#include "bench/floor/floor.h"
#include "service_hosts.h"

namespace {

// The clipboard's sequence number at the last look. Together with lookedBefore it lets a look skip
// a clipboard already read, even one whose number is 0.
DWORD lastSeen = 0;
bool lookedBefore = false;

// The numbers after each share-page address in `text`, blank-separated,
// into `numbers`; their length.
int numbersOfAddresses(const char* text, char* numbers, int room) {
  constexpr char kPage[] = SOUND_WEB_HOST "/sound/";
  int length = 0;
  for (const char* at = std::strstr(text, kPage); at != nullptr; at = std::strstr(at, kPage)) {
    // Steps past the marker, so the next strstr searches after this match. For ".../sound/12 x
    // .../sound/34" the numbers become "12 34", length 5.
    at += sizeof kPage - 1;
    // A blank goes only after a number already taken, and only while a byte is left for the
    // terminator. The text never passes room - 1 bytes.
    if (length > 0 && length < room - 1) numbers[length++] = ' ';
    while (*at >= '0' && *at <= '9' && length < room - 1) numbers[length++] = *at++;
  }
  numbers[length] = '\0';
  return length;
}

}  // namespace

void pickUpCopiedNumbers(HWND window) {
  HWND edit = GetDlgItem(window, kIdEditBox);
  // Only an empty box is filled, so text the user typed is never replaced.
  if (GetWindowTextLengthA(edit) != 0) return;
  const DWORD sequence = GetClipboardSequenceNumber();
  if (lookedBefore && sequence == lastSeen) return;
  if (!OpenClipboard(window)) return;
  // Recorded only once the clipboard has opened, so a failed open is tried again at the next
  // activation.
  lookedBefore = true;
  lastSeen = sequence;
  char numbers[1024];
  int length = 0;
  HANDLE block = GetClipboardData(CF_TEXT);
  if (const char* text = block != nullptr ? static_cast<const char*>(GlobalLock(block)) : nullptr) {
    length = numbersOfAddresses(text, numbers, sizeof numbers);
    GlobalUnlock(block);
  }
  CloseClipboard();
  if (length == 0) return;
  SetWindowTextA(edit, numbers);
  // Selects the whole text, so typing replaces the numbers that were picked up.
  SendMessageA(edit, EM_SETSEL, 0, -1);
}

bool copyToClipboard(HWND window, const char* text, DWORD length) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length + 1);
  if (block == nullptr) return false;
  char* bytes = static_cast<char*>(GlobalLock(block));
  std::memcpy(bytes, text, length);
  bytes[length] = '\0';
  GlobalUnlock(block);
  bool handedOver =
      OpenClipboard(window) && EmptyClipboard() && SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!handedOver) GlobalFree(block);
  return handedOver;
}
