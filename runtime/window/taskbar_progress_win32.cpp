// See taskbar_progress.h. The taskbar's interface is asked for as a task's
// progress is first shown, and let go as it ends: a system without it
// simply gives none.
#include <windows.h>
#include <shobjidl.h>

#include "runtime/platform/seams.h"
#include "runtime/window/taskbar_progress.h"
#include "runtime/window/window_builder_win32.h"

namespace {

ITaskbarList3* taskbar = nullptr;
bool asked = false;  // since the task's progress was first shown

ITaskbarList3* taskbarList() {
  if (asked) return taskbar;
  asked = true;
  taskbar = taskbar_list::make();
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
