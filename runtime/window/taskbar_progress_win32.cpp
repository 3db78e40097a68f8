// See taskbar_progress.h. The taskbar's interface is asked for as a task's
// progress is first shown, and let go as it ends: a system without it
// simply gives none.
#include <windows.h>
#include <shobjidl.h>

#include "runtime/window/taskbar_progress.h"
#include "runtime/window/window_builder_win32.h"

namespace {

// Written out here so that no GUID library is linked for two values.
constexpr CLSID kTaskbarListClass = {
    0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
constexpr IID kTaskbarList3 = {
    0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};

ITaskbarList3* taskbar = nullptr;
bool asked = false;  // since the task's progress was first shown

ITaskbarList3* taskbarList() {
  if (asked) return taskbar;
  asked = true;
  void* found = nullptr;
  if (SUCCEEDED(CoCreateInstance(kTaskbarListClass, nullptr, CLSCTX_INPROC_SERVER, kTaskbarList3,
                                 &found))) {
    taskbar = static_cast<ITaskbarList3*>(found);
    if (FAILED(taskbar->HrInit())) {
      taskbar->Release();
      taskbar = nullptr;
    }
  }
  return taskbar;
}

}  // namespace

void showTaskbarProgress(std::uint64_t done, std::uint64_t total) {
  HWND window = programWindow();
  ITaskbarList3* list = window != nullptr ? taskbarList() : nullptr;
  if (list != nullptr) list->SetProgressValue(window, done, total);
}

void clearTaskbarProgress() {
  asked = false;
  if (taskbar == nullptr) return;
  HWND window = programWindow();
  if (window != nullptr) taskbar->SetProgressState(window, TBPF_NOPROGRESS);
  taskbar->Release();
  taskbar = nullptr;
}
