// The floor's drop target: registered as the program's is; a drag over the
// window is looked at for text and the drop pastes it into the edit box.
#include <ole2.h>

#include "app/main_window_entries.h"
#include "bench/floor/floor.h"

namespace {

class TextTarget : public IDropTarget {
 public:
  HWND window = nullptr;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!IsEqualIID(id, __uuidof(IUnknown)) && !IsEqualIID(id, __uuidof(IDropTarget))) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    return S_OK;
  }
  // The one target lives as long as the process.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    holdsText_ = data->QueryGetData(&text) == S_OK;
    return DragOver(0, {}, effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = holdsText_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    *effect = DROPEFFECT_NONE;
    if (data->GetData(&text, &medium) != S_OK) return S_OK;
    if (const char* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
      SetDlgItemTextA(window, kIdEditBox, bytes);
      GlobalUnlock(medium.hGlobal);
      *effect = DROPEFFECT_COPY;
    }
    ReleaseStgMedium(&medium);
    return S_OK;
  }

 private:
  bool holdsText_ = false;
};

TextTarget target;

}  // namespace

void registerFloorDropTarget(HWND window) {
  target.window = window;
  RegisterDragDrop(window, &target);
}
