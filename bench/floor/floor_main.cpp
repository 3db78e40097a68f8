// The floor's entry and its window's procedure.
#include <ole2.h>

#include "app/main_window_entries.h"
#include "bench/floor/floor.h"

namespace {

LRESULT CALLBACK floorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only a click on the download button starts a lookup. Every other command is ended here
      // with 0.
      if (LOWORD(wParam) == kDownloadButton && HIWORD(wParam) == BN_CLICKED) {
        startFloorLookup(window);
      }
      return 0;
    case kFloorFetchedMessage:
      finishFloorLookup(window, lParam);
      return 0;
    case WM_TIMER:
      // A deadline passes no fetch, so the answer is told as not found. The late fetch is freed
      // when its message arrives.
      if (wParam == kFloorDeadlineTimer) finishFloorLookup(window, 0);
      return 0;
    case WM_SETCURSOR:
      // While a lookup runs, the window and its controls show the working cursor. Otherwise the
      // default sets it.
      if (!floorLookupRunning()) break;
      SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_APPSTARTING)));
      return TRUE;
    case WM_ACTIVATE:
      // Each activation looks at the clipboard again.
      if (LOWORD(wParam) != WA_INACTIVE) pickUpCopiedNumbers(window);
      break;
    case WM_DESTROY:
      RevokeDragDrop(window);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // OLE is set up before the drop target is registered and torn down only after the message loop
  // ends.
  OleInitialize(nullptr);
  int exitCode = 1;
  HWND window = showFloorWindow(instance, floorProcedure);
  if (window != nullptr) {
    registerFloorDropTarget(window);
    pickUpCopiedNumbers(window);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    exitCode = 0;
  }
  OleUninitialize();
  return exitCode;
}
