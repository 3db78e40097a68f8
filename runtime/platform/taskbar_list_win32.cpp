// The real taskbar list behind the seam of seams.h.
#include <windows.h>
#include <shobjidl.h>

#include "runtime/platform/seams.h"

namespace {

// Written out here so that no GUID library is linked for two values.
constexpr CLSID kTaskbarListClass = {
    0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
constexpr IID kTaskbarList3 = {
    0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};

}  // namespace

namespace taskbar_list {

ITaskbarList3* make() {
  void* found = nullptr;
  if (FAILED(CoCreateInstance(kTaskbarListClass, nullptr, CLSCTX_INPROC_SERVER, kTaskbarList3,
                              &found))) {
    return nullptr;
  }
  auto* list = static_cast<ITaskbarList3*>(found);
  if (FAILED(list->HrInit())) {
    list->Release();
    return nullptr;
  }
  return list;
}

}  // namespace taskbar_list
