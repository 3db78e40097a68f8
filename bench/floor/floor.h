// The benchmarks' floor: the least program that does what BrennicMP3 must
// do where a user waits, written plainly against the platform. It shows the
// same window (same controls, ids, font and icon at the screen's DPI, same
// manifest, OLE and drop target, the edit box's own paste), looks at the
// clipboard for copied share-page addresses at the start and on each
// activation and, on a click on "下载", makes the same GET through WinINet
// on a thread kept for it while the window keeps answering, then puts the
// address on the clipboard and shows it in the same task-modal message box.
#pragma once

#include <windows.h>

// Posted to the window by the fetch's thread, with the finished fetch.
constexpr UINT kFloorFetchedMessage = WM_APP + 1;
// Gives the lookup up at its deadline.
constexpr UINT_PTR kFloorDeadlineTimer = 1;

// Creates and shows the window, its controls created visible, the focus in
// the edit box; null when it cannot be created.
HWND showFloorWindow(HINSTANCE instance, WNDPROC windowProcedure);

// Registers the window as a drop target for text; RevokeDragDrop ends it.
void registerFloorDropTarget(HWND window);

// With the edit box empty: the share-page addresses copied since the last
// look, their numbers put into the box.
void pickUpCopiedNumbers(HWND window);

// Puts `length` bytes of `text` on the clipboard; false when it refuses.
bool copyToClipboard(HWND window, const char* text, DWORD length);

// The click on "下载": hands the fetch to its thread, unless a lookup runs.
void startFloorLookup(HWND window);

// Whether a lookup runs: the wait cursor is shown and no second one starts.
bool floorLookupRunning();

// The fetch's thread is done (kFloorFetchedMessage's lParam) or the
// deadline has passed (0): settles the answer and tells the user.
void finishFloorLookup(HWND window, LPARAM fetched);
