// The floor's lookup on the window's thread: the click starts the fetch,
// the fetched body is searched for the address, which goes on the clipboard
// and into the message box. The answer is searched in place.
#include <cstring>

#include "app/main_window_entries.h"
#include "bench/floor/floor.h"
#include "bench/floor/floor_fetch.h"
#include "lookup/answer_outcome.h"
#include "lookup/extract_between.h"
#include "runtime/window/message_box.h"
#include "service_hosts.h"

namespace {

FloorFetch* running = nullptr;

// Lets whatever is under the cursor set it again, as the wait begins or ends.
void refreshFloorCursor() {
  POINT point;
  if (!GetCursorPos(&point)) return;
  HWND under = WindowFromPoint(point);
  if (under == nullptr || GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId()) return;
  LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
  SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
               MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `at` starts a character: an even run of bytes that can lead a GBK
// double-byte character stands before it.
bool startsCharacter(const char* text, DWORD at) {
  DWORD run = 0;
  while (run < at && static_cast<unsigned char>(text[at - run - 1]) >= 0x81) ++run;
  return run % 2 == 0;
}

// Where `marker` (lower case) first starts at or after `from`, ignoring
// the case of A-Z, on a character's start; -1 when absent. memchr looks for
// its byte at `anchor`, which is no letter and can be no trail byte.
long findInAnswer(const char* text, DWORD length, DWORD from, const char* marker, DWORD anchor) {
  const DWORD markerLength = static_cast<DWORD>(std::strlen(marker));
  if (length < from + markerLength) return -1;
  const char* end = text + length - markerLength + anchor + 1;
  for (const char* p = text + from + anchor; p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, marker[anchor], static_cast<std::size_t>(end - p)));
    if (p == nullptr) return -1;
    DWORD at = static_cast<DWORD>(p - text) - anchor;
    DWORD matched = 0;
    while (matched < markerLength && lowered(text[at + matched]) == marker[matched]) ++matched;
    if (matched == markerLength && startsCharacter(text, at)) return static_cast<long>(at);
  }
  return -1;
}

// The address in the answer, its escapes decoded, written over the answer
// itself from its start; its length, or 0 when there is none.
DWORD settleAddress(char* answer, DWORD length) {
  long left = findInAnswer(answer, length, 0, ",\"source\":\"", 0);
  if (left < 0) return 0;
  DWORD from = static_cast<DWORD>(left) + 11;
  long right = findInAnswer(answer, length, from, "\",\"", 0);
  if (right < 0) return 0;
  DWORD size = 0;
  for (DWORD at = from; at < static_cast<DWORD>(right) && answer[at] != '"'; ++at) {
    if (answer[at] == '\\' && at + 1 < static_cast<DWORD>(right)) ++at;
    if (static_cast<unsigned char>(answer[at]) < 0x20) return 0;
    answer[size++] = answer[at];
  }
  return size;
}

void tellFloor(const char* first, const char* second, DWORD secondLength, const char* third) {
  std::size_t firstLength = std::strlen(first);
  std::size_t thirdLength = std::strlen(third);
  char* message = static_cast<char*>(
      HeapAlloc(GetProcessHeap(), 0, firstLength + secondLength + thirdLength + 1));
  if (message == nullptr) return;
  std::memcpy(message, first, firstLength);
  std::memcpy(message + firstLength, second, secondLength);
  std::memcpy(message + firstLength + secondLength, third, thirdLength + 1);
  MessageBoxA(nullptr, message, kMessageCaption, MB_OK | MB_TASKMODAL);
  HeapFree(GetProcessHeap(), 0, message);
}

void tellAnswer(HWND window, FloorFetch* fetch) {
  DWORD size = fetch == nullptr || fetch->body == nullptr ? 0 : fetch->size;
  if (size > 0 && findInAnswer(fetch->body, size, 0, "sound not exist", 5) >= 0) {
    tellFloor(kSoundMissingText, "", 0, "");
    return;
  }
  DWORD address = size > 0 ? settleAddress(fetch->body, size) : 0;
  if (address == 0) {
    tellFloor(kAddressLabel, kExtractFailedText, sizeof kExtractFailedText - 1, "");
  } else if (copyToClipboard(window, fetch->body, address)) {
    tellFloor(kAddressLabel, fetch->body, address, kCopiedSentence);
  } else {
    tellFloor(kAddressLabel, fetch->body, address, kCopyFailedSentence);
  }
}

}  // namespace

bool floorLookupRunning() { return running != nullptr; }

void startFloorLookup(HWND window) {
  if (running != nullptr) return;
  auto* fetch =
      static_cast<FloorFetch*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(FloorFetch)));
  if (fetch == nullptr) return;
  fetch->window = window;
  constexpr char kPrefix[] = "http://" SOUND_API_HOST "/sound/info?sound_id=";
  std::memcpy(fetch->url, kPrefix, sizeof kPrefix);
  GetDlgItemTextA(window, kIdEditBox, fetch->url + sizeof kPrefix - 1,
                  sizeof fetch->url - sizeof kPrefix);
  if (!startFloorFetch(fetch)) {
    releaseFloorFetch(fetch);
    tellFloor(kAddressLabel, kExtractFailedText, sizeof kExtractFailedText - 1, "");
    return;
  }
  running = fetch;
  SetTimer(window, kFloorDeadlineTimer, 30000, nullptr);
  refreshFloorCursor();
}

void finishFloorLookup(HWND window, LPARAM fetched) {
  FloorFetch* fetch = reinterpret_cast<FloorFetch*>(fetched);
  if (running == nullptr || (fetch != nullptr && fetch != running)) {
    if (fetch != nullptr) releaseFloorFetch(fetch);  // a fetch given up at its deadline
    return;
  }
  KillTimer(window, kFloorDeadlineTimer);
  running = nullptr;
  refreshFloorCursor();
  tellAnswer(window, fetch);
  if (fetch != nullptr) releaseFloorFetch(fetch);
}
