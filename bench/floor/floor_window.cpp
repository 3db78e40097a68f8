// The floor's window: the program's main window made with plain calls at
// the screen's DPI, its controls created visible in tab order, the label
// painting its own text, the edit box pasting through its own procedure.
#include "app/main_window.h"
#include "bench/floor/floor.h"
#include "runtime/window/window_resources.h"

namespace {

constexpr char kWindowClass[] = "FloorWindow";
constexpr char kLabelClass[] = "FloorLabel";
// Places are written for 96 DPI. atDpi(298, 144) gives 447.
constexpr int kDesignDpi = 96;

// A control's place at the design DPI.
struct Place {
  int left, top, width, height;
};

// Shared by every control and by the label's painting. It is set before any control is made.
HFONT font = nullptr;
// The edit box's own procedure, which gets every message but the paste.
WNDPROC editOwn = nullptr;

int atDpi(int figure, int dpi) { return MulDiv(figure, dpi, kDesignDpi); }

int floorSystemDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

// The DPI of the screen the window is on, where this Windows tells it.
int floorWindowDpi(HWND window, int system) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // Looked up at run time; where user32.dll lacks it, the system DPI is used.
  FARPROC found = GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow");
  if (found == nullptr) return system;
  UINT dpi = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(found))(window);
  return dpi > 0 ? static_cast<int>(dpi) : system;
}

// The stock font, or one scaled from it for a screen of another DPI.
HFONT fontAtDpi(int dpi, int system) {
  HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTA face = {};
  // The stock font is returned when the DPIs match or its face cannot be read. Otherwise its size
  // is scaled: height -12 at 96 becomes -18 at 144.
  if (dpi == system || GetObjectA(stock, sizeof face, &face) != sizeof face) return stock;
  face.lfHeight = MulDiv(face.lfHeight, dpi, system);
  face.lfWidth = MulDiv(face.lfWidth, dpi, system);
  return CreateFontIndirectA(&face);
}

LRESULT CALLBACK floorLabelProcedure(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  // No erase, as the paint below fills the whole client area itself.
  if (message == WM_ERASEBKGND) return 1;
  if (message != WM_PAINT) return DefWindowProcA(label, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(label, &paint);
  RECT client;
  GetClientRect(label, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  char text[64];
  // At most 63 bytes of the label's text are drawn.
  int length = GetWindowTextA(label, text, sizeof text);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text, length, &client, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
  SelectObject(dc, oldFont);
  EndPaint(label, &paint);
  return 0;
}

// A paste of many lines goes in on one line, each line break a blank.
LRESULT CALLBACK floorEditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // A paste whose clipboard cannot be opened goes to the edit box's own procedure too.
  if (message != WM_PASTE || !OpenClipboard(edit)) {
    return CallWindowProcA(editOwn, edit, message, wParam, lParam);
  }
  HANDLE block = GetClipboardData(CF_TEXT);
  const char* copied = block != nullptr ? static_cast<const char*>(GlobalLock(block)) : nullptr;
  char line[4096];
  int length = 0;
  // Up to 4,095 bytes are taken, each CR and LF becoming a blank, so "1\r\n2" goes in as "1  2".
  for (; copied != nullptr && copied[length] != '\0' && length < 4095; ++length) {
    line[length] = copied[length] == '\r' || copied[length] == '\n' ? ' ' : copied[length];
  }
  line[length] = '\0';
  if (copied != nullptr) GlobalUnlock(block);
  CloseClipboard();
  // TRUE lets the paste be undone.
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line));
  return 0;
}

bool registerFloorClasses(HINSTANCE instance, WNDPROC windowProcedure) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExA(&windowClass) == 0) return false;
  // The label class reuses the same structure without double clicks or a background brush.
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = floorLabelProcedure;
  windowClass.hbrBackground = nullptr;
  windowClass.lpszClassName = kLabelClass;
  return RegisterClassExA(&windowClass) != 0;
}

void setIcon(HWND window, WPARAM which, int side) {
  HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), IDI_DEFAULT_ICON, IMAGE_ICON, side, side, 0);
  SendMessageA(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
}

HWND addControl(HWND parent, int id, const char* className, const char* text, DWORD style,
                DWORD exStyle, const Place& place, int dpi) {
  // Each control gets the shared font, so font must be set before any control is added.
  HWND control = CreateWindowExA(
      exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
      atDpi(place.left, dpi), atDpi(place.top, dpi), atDpi(place.width, dpi),
      atDpi(place.height, dpi), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

}  // namespace

HWND showFloorWindow(HINSTANCE instance, WNDPROC windowProcedure) {
  if (!registerFloorClasses(instance, windowProcedure)) return nullptr;
  const int system = floorSystemDpi();
  const int width = atDpi(298, system);
  const int height = atDpi(142, system);
  // Centred at the system DPI first, since the window's own DPI can only be asked once it exists.
  HWND window = CreateWindowExA(
      0, kWindowClass, kMainWindowTitle,
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
      (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
      width, height, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;
  const int dpi = floorWindowDpi(window, system);
  // On a screen of another DPI the window is sized and centred again.
  if (dpi != system) {
    MoveWindow(window, (GetSystemMetrics(SM_CXSCREEN) - atDpi(298, dpi)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - atDpi(142, dpi)) / 2, atDpi(298, dpi),
               atDpi(142, dpi), FALSE);
  }
  setIcon(window, ICON_BIG, atDpi(32, dpi));
  setIcon(window, ICON_SMALL, atDpi(16, dpi));
  font = fontAtDpi(dpi, system);
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER;
  // Controls are made in tab order: edit box, label, then the two buttons.
  HWND edit = addControl(window, kIdEditBox, "EDIT", "", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                         WS_EX_CLIENTEDGE, {80, 32, 184, 24}, dpi);
  // A limit of 0 lifts the edit box's default length limit.
  SendMessageA(edit, EM_LIMITTEXT, 0, 0);
  // The box is subclassed so that its paste goes through floorEditProcedure.
  editOwn = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(floorEditProcedure)));
  addControl(window, kIdLabel, kLabelClass, "歌曲ID：", 0, 0, {8, 32, 64, 24}, dpi);
  addControl(window, kHintButton, "BUTTON", "说明", kButton, 0, {40, 64, 80, 32}, dpi);
  addControl(window, kDownloadButton, "BUTTON", "下载", kButton, 0, {176, 64, 72, 32}, dpi);
  ShowWindow(window, SW_SHOW);
  SetFocus(edit);
  return window;
}
