// A real OLE drag from this process: a data object holding a text in one
// format or more, dragged with DoDragDrop onto the middle of a window, of this
// process or another, and dropped there. OLE must be initialised on the
// calling thread.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The formats a browser or a text editor drags text in.
enum class DragFormat { WideLink, Link, UnicodeText, AnsiText };

const char* formatName(DragFormat format);

struct DragOutcome {
  HRESULT result = E_FAIL;         // DoDragDrop's
  DWORD effect = DROPEFFECT_NONE;  // what the target did
  DWORD shown = DROPEFFECT_NONE;   // the cursor over the target: the last feedback
  LONG dataReferencesLeft = -1;    // held by others once the drag is over
};

// Drags `text` (ANSI bytes; the wide formats get it converted) onto
// `window` and drops it after a few moves over it. `duringDrag`, when
// given, runs at each of the source's turns, numbered from 1.
DragOutcome dragTextOnto(HWND window, DragFormat format, const std::string& text,
                         const std::function<void(int turn)>& duringDrag = {});

struct DraggedFormat {
  DragFormat format;
  std::string text;
};

// The same with a text in each of several formats, as a browser drags a
// link: its address, and its anchor text or the page's title as text.
DragOutcome dragTextsOnto(HWND window, const std::vector<DraggedFormat>& formats,
                          const std::function<void(int turn)>& duringDrag = {});
