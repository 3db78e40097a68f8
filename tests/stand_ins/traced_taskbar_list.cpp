// A stand-in for the taskbar list of runtime/platform/seams.h, for the
// traced program: each call that shows or clears a progress is a line of
// the program's trace (app/test_hooks.h), "taskbar value <done>/<total>",
// "taskbar state <flags>", and the list's end, "taskbar released". Only
// C's I/O: the program goes without exceptions.
#include <windows.h>
#include <shobjidl.h>

#include <cstdio>

#include "runtime/platform/seams.h"

namespace {

// Appends "<words>" and the `count` numbers, '/' between them, as a line.
void traceLine(const char* words, const ULONGLONG* numbers, int count) {
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("BRENNIC_TRACE_FILE", path, sizeof path);
  // A length of 0 means the variable is unset. A length of at least the buffer's size is the size
  // it would need, so the path does not fit. Either way nothing is traced.
  if (length == 0 || length >= sizeof path) return;
  // The file is opened for appending and closed after each line, so every line is written out by
  // the time the call returns.
  std::FILE* file = std::fopen(path, "ab");
  if (file == nullptr) return;
  std::fputs(words, file);
  for (int i = 0; i < count; ++i) {
    if (i > 0) std::fputc('/', file);
    char digits[24];
    int digitCount = 0;
    ULONGLONG value = numbers[i];
    // Digits are stored least significant first, then written in reverse: 1234 is stored as "4321"
    // and printed as 1234. The do-while writes 0 as "0". 24 places hold the 20 digits of the
    // largest ULONGLONG.
    do {
      digits[digitCount++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    while (digitCount > 0) std::fputc(digits[--digitCount], file);
  }
  std::fputc('\n', file);
  std::fclose(file);
}

// Only the two progress calls and the final Release write trace lines; every other method does
// nothing and returns S_OK.
class TracedTaskbarList final : public ITaskbarList3 {
 public:
  // Every interface is refused, IUnknown included, so the pointer from make() is the only one a
  // caller can hold.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // When the last reference goes, the release is traced before the object deletes itself.
  ULONG STDMETHODCALLTYPE Release() override {
    if (--references_ > 0) return references_;
    traceLine("taskbar released", nullptr, 0);
    delete this;
    return 0;
  }
  HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG total) override {
    const ULONGLONG numbers[] = {done, total};
    traceLine("taskbar value ", numbers, 2);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG flags) override {
    const ULONGLONG numbers[] = {static_cast<ULONGLONG>(flags)};
    traceLine("taskbar state ", numbers, 1);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return S_OK; }

 private:
  // Starts at 1 for the reference make() hands out, so a single Release without AddRef ends the
  // object.
  ULONG references_ = 1;
};

}  // namespace

namespace taskbar_list {

// Each call makes a new list owned by its caller, who ends it with Release.
ITaskbarList3* make() { return new TracedTaskbarList; }

}  // namespace taskbar_list
