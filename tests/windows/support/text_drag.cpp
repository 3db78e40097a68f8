// See text_drag.h. The source drops at its tenth turn: by then OLE has
// entered the target and moved over it, whichever process it is in.
#include "tests/windows/support/text_drag.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// QueryContinueDrag counts one turn per call, so turns 1 to 9 keep the drag going and turn 10
// drops.
constexpr int kDropTurn = 10;

// A movable global block holding a copy of `bytes`, as TYMED_HGLOBAL media carry them; null when
// the allocation fails.
HGLOBAL blockOf(const void* bytes, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// One text in each of its formats, counted references; it lives on the
// caller's stack and reports what others still hold of it.
class DraggedText final : public IDataObject {
 public:
  // One clipboard format and its bytes, the terminating NUL included (see bytesOf).
  struct Held {
    UINT format;
    std::string bytes;
  };

  explicit DraggedText(std::vector<Held> held) : held_(std::move(held)) {}

  // Answers only for IUnknown and IDataObject, adding a reference for the pointer it hands out.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDataObject))) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is never used to delete the object, which lives on the stack; it only shows, after
  // the drag, whether the target still holds references.
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&references_); }

  // Each call hands out a fresh copy of the bytes; with pUnkForRelease null, whoever gets the
  // medium frees the block.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* wanted, STGMEDIUM* medium) override {
    const Held* held = find(wanted);
    if (held == nullptr) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = blockOf(held->bytes.data(), held->bytes.size());
    medium->pUnkForRelease = nullptr;
    return medium->hGlobal != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* wanted) override {
    return find(wanted) != nullptr ? S_OK : DV_E_FORMATETC;
  }
  // ptd is cleared even though the call fails, so a caller that reads it anyway finds no device.
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  // No enumeration: a target learns the formats only by asking for each one through QueryGetData
  // or GetData.
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

  // The one reference the object starts with is the caller's own, so 0 means every other holder
  // has released it.
  LONG referencesOfOthers() const { return references_ - 1; }

 private:
  // Only HGLOBAL media are offered; the first held text of the wanted format is returned.
  const Held* find(const FORMATETC* wanted) const {
    if ((wanted->tymed & TYMED_HGLOBAL) == 0) return nullptr;
    for (const Held& held : held_) {
      if (held.format == wanted->cfFormat) return &held;
    }
    return nullptr;
  }

  volatile LONG references_ = 1;
  std::vector<Held> held_;
};

class DragSource final : public IDropSource {
 public:
  // Keeps a reference to the callback, which must outlive the source; dragTextsOnto's parameter
  // does, since the source dies before it returns.
  explicit DragSource(const std::function<void(int)>& duringDrag) : duringDrag_(duringDrag) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDropSource))) {
      *object = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts: the object lives on the caller's stack and is never deleted through Release.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the caller's stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // Escape cancels at once; otherwise each call is one turn, reported to the callback (1, 2, …)
  // before deciding, and the tenth returns DRAGDROP_S_DROP.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD) override {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    ++turn_;
    if (duringDrag_) duringDrag_(turn_);
    return turn_ < kDropTurn ? S_OK : DRAGDROP_S_DROP;
  }
  // Records the effect the target last reported, so the outcome can tell the copy cursor from the
  // no-drop cursor.
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    shown_ = effect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

  DWORD shown() const { return shown_; }

 private:
  const std::function<void(int)>& duringDrag_;
  int turn_ = 0;
  DWORD shown_ = DROPEFFECT_NONE;
};

// The link formats are registered by name, so every call with the same name gets the same id
// within the session.
UINT clipboardFormatOf(DragFormat format) {
  switch (format) {
    case DragFormat::WideLink:
      return RegisterClipboardFormatA("UniformResourceLocatorW");
    case DragFormat::Link:
      return RegisterClipboardFormatA("UniformResourceLocator");
    case DragFormat::UnicodeText:
      return CF_UNICODETEXT;
    case DragFormat::AnsiText:
      return CF_TEXT;
  }
  return CF_TEXT;
}

bool isWide(DragFormat format) {
  return format == DragFormat::WideLink || format == DragFormat::UnicodeText;
}

// The text with its NUL as the format holds it.
std::string bytesOf(DragFormat format, const std::string& text) {
  // ANSI keeps the bytes plus a NUL: "ab" gives 3 bytes. Wide converts through the ANSI code page
  // with -1, so the count includes the NUL: "ab" gives 3 wchar_t, 6 bytes.
  if (!isWide(format)) return std::string(text.c_str(), text.size() + 1);
  int count = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::vector<wchar_t> wide(static_cast<std::size_t>(count));
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), count);
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

}  // namespace

// Names used to label test rows and messages.
const char* formatName(DragFormat format) {
  switch (format) {
    case DragFormat::WideLink:
      return "UniformResourceLocatorW";
    case DragFormat::Link:
      return "UniformResourceLocator";
    case DragFormat::UnicodeText:
      return "CF_UNICODETEXT";
    case DragFormat::AnsiText:
      return "CF_TEXT";
  }
  return "?";
}

DragOutcome dragTextOnto(HWND window, DragFormat format, const std::string& text,
                         const std::function<void(int)>& duringDrag) {
  // The one-format case of dragTextsOnto.
  return dragTextsOnto(window, {{format, text}}, duringDrag);
}

DragOutcome dragTextsOnto(HWND window, const std::vector<DraggedFormat>& formats,
                          const std::function<void(int)>& duringDrag) {
  // The cursor goes to the window's middle first, because DoDragDrop finds its target under the
  // cursor.
  RECT rect = {};
  GetWindowRect(window, &rect);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  std::vector<DraggedText::Held> held;
  for (const DraggedFormat& each : formats) {
    held.push_back({clipboardFormatOf(each.format), bytesOf(each.format, each.text)});
  }
  // Data object and source stay on this stack until DoDragDrop returns; only then are their counts
  // and last feedback read.
  DraggedText data(std::move(held));
  DragSource source(duringDrag);
  DragOutcome outcome;
  // Offers copy or link; the target picks which one, reported in outcome.effect.
  outcome.result = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &outcome.effect);
  outcome.shown = source.shown();
  outcome.dataReferencesLeft = data.referencesOfOthers();
  return outcome;
}
