// Text dropped on a window from any program through OLE drag and drop:
// links as browsers drag them and plain text, Unicode or ANSI, always read
// in the ANSI code page and put on one line as a paste is (pasted_line.h). The copy cursor
// shows only over a text the program takes; nothing is taken while a fetch
// runs or a message box is up.
#pragma once

#include <ole2.h>
#include <windows.h>

#include "runtime/window/window_description.h"

// Posted to the window by a drop: its procedure then calls
// DropRegistration::deliverDroppedText, so that the drop returns to the
// program it came from at once, whatever the handler does.
inline constexpr UINT kTextDroppedMessage = WM_APP + 2;

class TextDropTarget;

// Whether a window's drop target was revoked while a drag was over it: the
// dragging program will still call it (to say the drag has left), and
// OLE's end on this thread would wait for that call, which no message loop
// takes any more.
bool dragOutlivedItsWindow();

// A window's drop target from RegisterDragDrop until RevokeDragDrop, which
// comes with the end of the registration: it must end before the window is
// destroyed. The registration holds one reference to the target; OLE and a
// drag under way hold theirs.
class DropRegistration {
 public:
  DropRegistration() noexcept = default;
  DropRegistration(DropRegistration&& other) noexcept;
  DropRegistration& operator=(DropRegistration&& other) noexcept;
  DropRegistration(const DropRegistration&) = delete;
  DropRegistration& operator=(const DropRegistration&) = delete;
  ~DropRegistration();

  // Makes `window` a drop target for texts that `takesText` accepts, handed
  // to `onDropped`. OLE must be initialised on the calling thread. Nothing
  // is registered when memory or OLE refuses.
  static DropRegistration on(HWND window, DroppedTextTest takesText, DroppedTextHandler onDropped);

  bool isRegistered() const { return target_ != nullptr; }

  // Calls the handler with the text of the last drop, once, unless a fetch
  // or a message box has come up since.
  void deliverDroppedText();

  // The registered target, for tests that count its references.
  IDropTarget* target() const;

 private:
  void revoke() noexcept;

  HWND window_ = nullptr;
  TextDropTarget* target_ = nullptr;
};
