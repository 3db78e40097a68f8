// Windows built from descriptions. The program has one window: the runtime
// keeps one record of it (its controls, the control to give the focus back
// to, the DPI it is laid out for, its font and icons); the record lives as
// long as the window and is cleared when the window is destroyed. The
// window procedure only routes messages to one handler each.
#include "runtime/window/window_builder_win32.h"

#include <cstdint>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/text/gbk_text.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/display_scale.h"
#include "runtime/window/display_scale_win32.h"
#include "runtime/window/drop_target_win32.h"
#include "runtime/window/edit_paste_win32.h"
#include "runtime/window/key_action.h"
#include "runtime/window/shortcut_menu_win32.h"
#include "runtime/window/tab_order.h"
#include "runtime/window/window_resources.h"

namespace {

// Unicode windows: what they show is decoded from GBK by the program, never
// by the system's ANSI code page.
constexpr wchar_t kWindowClass[] = L"BrennicMP3.Window";
constexpr int kMaxEntries = 16;

struct BuiltWindow {
  const WindowDescription* description = nullptr;
  HWND window = nullptr;
  HWND controls[kMaxEntries] = {};  // by entry index; [0] is unused
  HWND focusToRestore = nullptr;
  int dpi = kDesignDpi;  // of the screen the window is laid out for
  OwnedFont font;        // none: the stock font
  OwnedIcon bigIcon;
  OwnedIcon smallIcon;
  bool holdingEvents = false;  // while building: no handler runs
  DropRegistration drop;
};

BuiltWindow builtWindow;
bool quitting = false;  // set once the message loop runs

BuiltWindow* recordOf(HWND window) {
  return window != nullptr && builtWindow.window == window ? &builtWindow : nullptr;
}

int entryOfControl(const BuiltWindow& built, HWND control) {
  for (int entry = 1; entry < built.description->entryCount; ++entry) {
    if (control != nullptr && built.controls[entry] == control) return entry;
  }
  return -1;
}

void markFocusable(const BuiltWindow& built, bool* focusable) {
  focusable[0] = false;
  for (int entry = 1; entry < built.description->entryCount; ++entry) {
    HWND control = built.controls[entry];
    focusable[entry] = built.description->entries[entry].tabStop && IsWindowVisible(control) &&
                       IsWindowEnabled(control);
  }
}

// --- the window's handlers -------------------------------------------------

void onEraseBackground(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
}

// The user's colours, a high-contrast scheme's included: the label's text
// as a button's on the button face, the edit box's as a window's.
LRESULT onLabelColours(HDC dc) {
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT onEditColours(HDC dc) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// The window and every control, painted afresh and whole.
void repaintWhole(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The user changed the colours, the theme or a setting such as high
// contrast: the window and every control repaint with what is now in force.
void onColoursChanged(const BuiltWindow& built, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOLORCHANGE) {
    for (int entry = 1; entry < built.description->entryCount; ++entry) {
      if (built.controls[entry] != nullptr) {
        SendMessageW(built.controls[entry], message, wParam, lParam);
      }
    }
  }
  repaintWhole(built.window);
}

// A button reported BN_CLICKED: the click event of that control runs its
// bound handler, at once and to its end.
void onControlCommand(BuiltWindow& built, HWND control, UINT notification) {
  if (built.holdingEvents || notification != BN_CLICKED) return;
  int entry = entryOfControl(built, control);
  if (entry < 0) return;
  EventHandler handler = built.description->entries[entry].onClick;
  if (handler != nullptr) handler();
}

void rememberFocus(BuiltWindow& built) {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(built.window, focus)) built.focusToRestore = focus;
}

void onActivate(BuiltWindow& built, WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) {
    rememberFocus(built);
  } else if (!built.holdingEvents && built.description->onActivated != nullptr) {
    built.description->onActivated();
  }
}

// True when the command is refused. Minimising takes the focus away before
// the window is deactivated, so the control that had it is noted first. A
// window without a maximise box is never maximised, whoever asks.
bool onSystemCommand(BuiltWindow& built, WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
      rememberFocus(built);
      return false;
    case SC_MAXIMIZE:
      return (GetWindowLongW(built.window, GWL_STYLE) & WS_MAXIMIZEBOX) == 0;
  }
  return false;
}

// The window itself got the focus: pass it on to the control that had it
// when the window was last deactivated, or to the first in focus order.
void onSetFocus(BuiltWindow& built) {
  HWND remembered = built.focusToRestore;
  if (remembered != nullptr && IsWindow(remembered) && IsChild(built.window, remembered)) {
    SetFocus(remembered);
    return;
  }
  bool focusable[kMaxEntries];
  markFocusable(built, focusable);
  int entry = firstFocusEntry(*built.description, focusable);
  if (entry > 0) SetFocus(built.controls[entry]);
}

// The controls are gone by now: the font and the icons go with the record.
void onDestroy(BuiltWindow& built) { built = BuiltWindow{}; }

// While a fetch runs, the window and its controls show that the program
// works in the background.
bool onSetCursor() {
  if (!backgroundFetchRunning()) return false;
  SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_APPSTARTING)));
  return true;
}

// The quit rule: the last program window is gone and the loop runs.
void afterWindowGone() {
  if (!anyBuiltWindowExists() && quitting) PostQuitMessage(0);
}

void onDpiChanged(BuiltWindow& built, int dpi, const RECT* suggested);

// A control asked for its shortcut menu, by mouse or by key: false when it
// has none.
bool onContextMenu(BuiltWindow& built, HWND control, LPARAM where) {
  if (built.holdingEvents) return false;
  const int entry = entryOfControl(built, control);
  if (entry < 0) return false;
  const ControlDescription& description = built.description->entries[entry];
  if (description.menu == nullptr || description.menuCount <= 0) return false;
  showShortcutMenu(built.window, control, description.menu, description.menuCount, where);
  return true;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  BuiltWindow* built = recordOf(window);
  if (built == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      onEraseBackground(window, reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_CTLCOLOREDIT:
      return onEditColours(reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORSTATIC:
      return onLabelColours(reinterpret_cast<HDC>(wParam));
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
    case WM_SETTINGCHANGE:
      onColoursChanged(*built, message, wParam, lParam);
      break;
    case WM_COMMAND:
      onControlCommand(*built, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_ACTIVATE:
      onActivate(*built, wParam);
      break;  // the default activation gives the window the focus
    case WM_SETFOCUS:
      onSetFocus(*built);
      return 0;
    case WM_SYSCOMMAND:
      if (onSystemCommand(*built, wParam)) return 0;
      break;
    case WM_SETCURSOR:
      if (onSetCursor()) return TRUE;
      break;
    case WM_DPICHANGED:
      onDpiChanged(*built, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CONTEXTMENU:
      if (onContextMenu(*built, reinterpret_cast<HWND>(wParam), lParam)) return 0;
      break;
    case kTextDroppedMessage:
      built->drop.deliverDroppedText();
      return 0;
    case WM_DESTROY:
      built->drop = DropRegistration();  // OLE lets go of the window while it exists
      break;
    case WM_NCDESTROY:
      onDestroy(*built);
      afterWindowGone();
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool registerClasses(HINSTANCE instance) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(instance, kWindowClass, &windowClass)) return true;
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassExW(&windowClass) != 0;
}

// --- building and laying out at a DPI ----------------------------------------

// An edit box is never lower than a line of text in its font and its edges.
void enforceEditMinimumHeight(HWND edit, HFONT font, int dpi) {
  HDC dc = GetDC(edit);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const ShortWideText<2> sample("吴");
  SIZE extent = {};
  GetTextExtentPoint32W(dc, sample.units(), 1, &extent);
  SelectObject(dc, oldFont);
  ReleaseDC(edit, dc);
  int minimum = extent.cy + 2 * systemMetricAtDpi(SM_CYEDGE, dpi);
  RECT rect;
  GetWindowRect(edit, &rect);
  if (rect.bottom - rect.top < minimum) {
    SetWindowPos(edit, nullptr, 0, 0, rect.right - rect.left, minimum,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

HWND createControl(const BuiltWindow& built, int entryIndex, HINSTANCE instance) {
  const ControlDescription& entry = built.description->entries[entryIndex];
  const wchar_t* className = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  switch (entry.kind) {
    case ControlKind::Button:
      className = L"BUTTON";
      style |= BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER;
      break;
    case ControlKind::Label:
      // The system's own static control: a screen reader names the edit
      // box after it with its text.
      className = L"STATIC";
      style |= SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE;
      break;
    case ControlKind::EditBox:
      className = L"EDIT";
      style |= ES_LEFT | ES_AUTOHSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Window:
      return nullptr;
  }
  if (entry.tabStop) style |= WS_TABSTOP;
  if (entry.disabled) style |= WS_DISABLED;
  PixelRect rect = entryRectAtDpi(entry, built.dpi);
  const WideText text(entry.text);
  HWND control = CreateWindowExW(
      exStyle, className, text.units(), style, rect.left, rect.top, rect.width, rect.height,
      built.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(entryIndex)), instance, nullptr);
  if (control == nullptr) return nullptr;
  HFONT font = fontInUse(built.font);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (entry.kind == ControlKind::EditBox) {
    enforceEditMinimumHeight(control, font, built.dpi);
    SendMessageW(control, EM_LIMITTEXT, 0, 0);
    pasteEveryLine(control);
    SendMessageW(control, EM_SETSEL, 0, 0);
    SendMessageW(control, EM_SCROLLCARET, 0, 0);
  }
  return control;
}

constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The window at the figures for `dpi`, not yet where it goes: fitWindow
// sizes and places it once its frame is known.
HWND createMainWindow(const ControlDescription& entry, int dpi, HINSTANCE instance) {
  PixelRect rect = entryRectAtDpi(entry, dpi);
  const WideText title(entry.text);
  return CreateWindowExW(0, kWindowClass, title.units(), kWindowStyle, 0, 0, rect.width,
                         rect.height, nullptr, nullptr, instance, nullptr);
}

// Sizes the window for its DPI around the frame it is drawn with now,
// where it is or centred on the primary screen. Halving truncates toward
// zero, so a screen smaller than the window gives a negative position, as
// computed.
void fitWindow(const BuiltWindow& built, bool centred) {
  RECT systemFrame = {};
  AdjustWindowRectEx(&systemFrame, kWindowStyle, FALSE, 0);
  RECT outer;
  RECT client;
  GetWindowRect(built.window, &outer);
  GetClientRect(built.window, &client);
  const ControlDescription& entry = built.description->entries[0];
  const int system = systemDpi();
  const int width = windowFigureAtDpi(entry.width, system, systemFrame.right - systemFrame.left,
                                      outer.right - outer.left - client.right, built.dpi);
  const int height = windowFigureAtDpi(entry.height, system, systemFrame.bottom - systemFrame.top,
                                       outer.bottom - outer.top - client.bottom, built.dpi);
  if (centred) {
    outer.left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    outer.top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  MoveWindow(built.window, outer.left, outer.top, width, height, TRUE);
}

OwnedIcon iconOfSide(int side) {
  return OwnedIcon(static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), IDI_DEFAULT_ICON, IMAGE_ICON, side, side, 0)));
}

// The large and small icons at the sizes for the window's DPI; the ones
// they replace are destroyed once the window has let them go.
void setIcons(BuiltWindow& built) {
  OwnedIcon big = iconOfSide(figureAtDpi(32, built.dpi));
  OwnedIcon small = iconOfSide(figureAtDpi(16, built.dpi));
  SendMessageW(built.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(built.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  built.bigIcon = std::move(big);
  built.smallIcon = std::move(small);
}

// The font for the window's DPI, set on the window and its controls; the
// one it replaces is deleted once no control holds it.
void setFont(BuiltWindow& built, bool redraw) {
  OwnedFont font = fontForDpi(built.dpi);
  WPARAM handle = reinterpret_cast<WPARAM>(fontInUse(font));
  SendMessageW(built.window, WM_SETFONT, handle, redraw);
  for (int entry = 1; entry < built.description->entryCount; ++entry) {
    if (built.controls[entry] != nullptr) {
      SendMessageW(built.controls[entry], WM_SETFONT, handle, redraw);
    }
  }
  built.font = std::move(font);
}

// The window moved to a screen of another scale, or the scale changed:
// the system suggests the window's new rectangle. The controls keep their
// state (focus, caret, text); only their places and font change.
void onDpiChanged(BuiltWindow& built, int dpi, const RECT* suggested) {
  if (dpi <= 0 || suggested == nullptr) return;
  built.dpi = dpi;
  SetWindowPos(built.window, nullptr, suggested->left, suggested->top,
               suggested->right - suggested->left, suggested->bottom - suggested->top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The suggestion scales the frame too, which may be drawn at another DPI.
  fitWindow(built, false);
  setFont(built, true);
  for (int entry = 1; entry < built.description->entryCount; ++entry) {
    HWND control = built.controls[entry];
    PixelRect rect = entryRectAtDpi(built.description->entries[entry], dpi);
    SetWindowPos(control, nullptr, rect.left, rect.top, rect.width, rect.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (built.description->entries[entry].kind == ControlKind::EditBox) {
      enforceEditMinimumHeight(control, fontInUse(built.font), dpi);
    }
  }
  setIcons(built);
  // A static control repaints only what a resize uncovers: the label's text
  // would stay where it was centred for the old height.
  repaintWhole(built.window);
}

// Moves the focus along the tab order of the window that holds it.
void moveFocus(BuiltWindow& built, bool forward) {
  bool focusable[kMaxEntries];
  int order[kMaxEntries];
  markFocusable(built, focusable);
  int count = computeTabOrder(*built.description, focusable, order);
  int next = stepTabOrder(order, count, entryOfControl(built, GetFocus()), forward);
  if (next > 0) SetFocus(built.controls[next]);
}

// A control's whole text, read as UTF-16 and made GBK: what the user typed
// becomes the same bytes on every system. The announced length is only a
// hint, so the buffer grows until the text fits with room to spare.
Text textOfControl(HWND control) {
  int announced = GetWindowTextLengthW(control);
  if (announced <= 0) return Text();  // empty: the absent text, nothing allocated
  // The largest buffer of units, with room for GetWindowTextW's NUL.
  constexpr std::int32_t kMost = INT32_MAX / 2 - 1;
  std::int64_t wanted = static_cast<std::int64_t>(announced) + 2;
  std::int32_t capacity = wanted < kMost ? static_cast<std::int32_t>(wanted) : kMost;
  for (;;) {
    wchar_t* units = static_cast<wchar_t*>(
        heapAllocate(sizeof(wchar_t) * (static_cast<std::size_t>(capacity) + 1)));
    int copied = GetWindowTextW(control, units, capacity + 1);
    if (copied < capacity || capacity == kMost) {
      Text text = gbkTextOf(units, copied);
      heapRelease(units);
      if (text.isAbsent() && copied > 0) reportOutOfMemory(2 * static_cast<std::size_t>(copied));
      return text;
    }
    heapRelease(units);
    capacity = capacity > kMost / 2 ? kMost : 2 * capacity;
  }
}

bool isKeyDown(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

bool isHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

bool runShortcut(const BuiltWindow& built, const MSG& message, KeyModifiers held) {
  if (built.holdingEvents) return false;
  for (int i = 0; i < built.description->shortcutCount; ++i) {
    const KeyShortcut& shortcut = built.description->shortcuts[i];
    if (isCtrlShortcut(isKeyDown(message.message), static_cast<unsigned>(message.wParam), held,
                       shortcut.virtualKey)) {
      shortcut.onPress();
      return true;
    }
  }
  return false;
}

}  // namespace

HWND buildWindow(const WindowDescription& description) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (description.entryCount < 1 || description.entryCount > kMaxEntries ||
      description.entries[0].kind != ControlKind::Window || builtWindow.window != nullptr ||
      !registerClasses(instance)) {
    return nullptr;
  }
  HWND window = createMainWindow(description.entries[0], systemDpi(), instance);
  if (window == nullptr) return nullptr;
  BuiltWindow& built = builtWindow;
  built = BuiltWindow{};
  built.description = &description;
  built.window = window;
  built.holdingEvents = true;
  // The screen the window landed on may have another scale than the system.
  built.dpi = windowDpi(window);
  fitWindow(built, true);
  setIcons(built);
  setFont(built, false);

  for (int entry = description.entryCount - 1; entry >= 1; --entry) {
    built.controls[entry] = createControl(built, entry, instance);
    if (built.controls[entry] == nullptr) {
      DestroyWindow(window);  // its record is cleared on WM_NCDESTROY
      return nullptr;
    }
  }
  HWND previous = HWND_TOP;
  for (int entry = 1; entry < description.entryCount; ++entry) {
    SetWindowPos(built.controls[entry], previous, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = built.controls[entry];
  }
  for (int entry = 1; entry < description.entryCount; ++entry) {
    if (description.entries[entry].visible) ShowWindow(built.controls[entry], SW_SHOWNA);
  }
  built.drop =
      DropRegistration::on(window, description.takesDroppedText, description.onTextDropped);
  built.holdingEvents = false;
  return window;
}

void quitWithLastWindow() { quitting = true; }

HWND programWindow() {
  return builtWindow.window != nullptr && IsWindow(builtWindow.window) ? builtWindow.window
                                                                       : nullptr;
}

bool anyBuiltWindowExists() { return programWindow() != nullptr; }

bool preTranslateMessage(const MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  for (HWND target = message.hwnd; target != nullptr; target = GetParent(target)) {
    BuiltWindow* built = recordOf(target);
    if (built == nullptr) continue;
    KeyModifiers held = {isHeld(VK_CONTROL), isHeld(VK_SHIFT), isHeld(VK_MENU)};
    if (runShortcut(*built, message, held)) return true;
    switch (
        decideKeyAction(isKeyDown(message.message), static_cast<unsigned>(message.wParam), held)) {
      case KeyAction::FocusNext:
        moveFocus(*built, true);
        return true;
      case KeyAction::FocusPrevious:
        moveFocus(*built, false);
        return true;
      case KeyAction::Close:
        SendMessageW(built->window, WM_CLOSE, 0, 0);
        return true;
      case KeyAction::ShortcutMenu:
        return onContextMenu(*built, GetFocus(), static_cast<LPARAM>(-1));
      case KeyAction::PassOn:
        return false;
    }
  }
  return false;
}

namespace {

HWND controlNamed(const char* controlName) {
  if (builtWindow.window == nullptr) return nullptr;
  for (int entry = 1; entry < builtWindow.description->entryCount; ++entry) {
    if (lstrcmpA(builtWindow.description->entries[entry].name, controlName) == 0) {
      return builtWindow.controls[entry];
    }
  }
  return nullptr;
}

}  // namespace

Text controlText(const char* controlName) {
  HWND control = controlNamed(controlName);
  return control != nullptr ? textOfControl(control) : Text();
}

std::int32_t controlTextLength(const char* controlName) {
  HWND control = controlNamed(controlName);
  return control != nullptr ? GetWindowTextLengthW(control) : 0;
}

void replaceControlText(const char* controlName, const Text& text) {
  HWND control = controlNamed(controlName);
  if (control == nullptr) return;
  const WideText shown(text.view());
  SetWindowTextW(control, shown.units());
  SendMessageW(control, EM_SETSEL, 0, -1);
}

void setProgramTitle(const Text& title) {
  HWND window = programWindow();
  if (window == nullptr) return;
  const WideText shown(title.view());
  SetWindowTextW(window, shown.units());
}
