// See drop_target_win32.h. The target is a COM object of the user-interface
// thread's apartment: OLE calls it on that thread, from another process
// through the message loop. It keeps no data object past the call that
// brought it, only whether the drag's text is taken.
#include "runtime/window/drop_target_win32.h"

#include <new>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/global_text_win32.h"
#include "runtime/window/message_box.h"
#include "runtime/window/pasted_line.h"

namespace {

// The medium GetData filled, released with the object.
struct ReceivedMedium {
  STGMEDIUM medium = {};
  bool filled = false;
  // Only a medium that GetData filled is released, so every early return frees what it got and
  // nothing else.
  ~ReceivedMedium() {
    if (filled) ReleaseStgMedium(&medium);
  }
};

Text textOfFormat(IDataObject* data, UINT format, bool wide) {
  FORMATETC wanted = {static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1,
                      TYMED_HGLOBAL};
  ReceivedMedium received;
  received.filled = SUCCEEDED(data->GetData(&wanted, &received.medium));
  // A medium of another kind is refused here but still released by the destructor.
  if (!received.filled || received.medium.tymed != TYMED_HGLOBAL) return Text();
  HGLOBAL block = received.medium.hGlobal;
  // The text is copied out of the block before `received` goes out of scope and releases the
  // medium.
  return wide ? textOfWideBlock(block) : textOfAnsiBlock(block);
}

// Checked on entering, on every effect asked for, on dropping and on delivering, so a fetch or a
// message box starting mid-drag turns the drop off.
bool programBusy() { return backgroundFetchRunning() || messageBoxOpen(); }

// Set by revoke and never cleared.
bool dragOutlived = false;

}  // namespace

bool dragOutlivedItsWindow() { return dragOutlived; }

class TextDropTarget final : public IDropTarget {
 public:
  TextDropTarget(HWND window, DroppedTextTest takesText, DroppedTextHandler onDropped)
      : window_(window),
        takesText_(takesText),
        onDropped_(onDropped),
        linkFormat_(RegisterClipboardFormatA("UniformResourceLocator")),
        wideLinkFormat_(RegisterClipboardFormatA("UniformResourceLocatorW")) {}

  static TextDropTarget* make(HWND window, DroppedTextTest takesText,
                              DroppedTextHandler onDropped) {
    void* block = heapTryAllocate(sizeof(TextDropTarget));
    // Placement new on the runtime heap; Release pairs it with the destructor and heapRelease.
    return block != nullptr ? new (block) TextDropTarget(window, takesText, onDropped) : nullptr;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    // Both interfaces answer with the same pointer, and each one handed out adds a reference.
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDropTarget))) {
      *object = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }

  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    // The count is kept in a local, so nothing reads the freed object once the target destroys
    // itself.
    if (left == 0) {
      this->~TextDropTarget();
      heapRelease(this);
    }
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    if (effect == nullptr) return E_INVALIDARG;
    dragOver_ = true;
    dragTaken_ = false;
    if (data != nullptr && !programBusy()) {
      // The text is read and judged once per drag; DragOver gets no data object and relies on
      // dragTaken_.
      Text text = textOf(data);
      dragTaken_ = !text.isAbsent() && takesText_(text.view());
    }
    *effect = effectFor(*effect);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = effectFor(*effect);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DragLeave() override {
    dragOver_ = false;
    dragTaken_ = false;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    if (effect == nullptr) return E_INVALIDARG;
    dragOver_ = false;
    dragTaken_ = false;
    // The text is read and tested again rather than trusting dragTaken_, since the program may
    // have become busy since DragEnter.
    Text text = data != nullptr && !programBusy() ? textOf(data) : Text();
    if (text.isAbsent() || !takesText_(text.view()) || !(*effect & DROPEFFECT_COPY)) {
      *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    // A newer drop replaces a text not yet delivered; posting lets Drop return to the dragging
    // program before the handler runs.
    pending_ = std::move(text);
    PostMessageA(window_, kTextDroppedMessage, 0, 0);
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }

  bool dragOver() const { return dragOver_; }

  void deliverDroppedText() {
    Text text = std::move(pending_);
    // Delivery is skipped when a fetch or message box has come up between the drop and the posted
    // message.
    if (text.isAbsent() || programBusy()) return;
    onDropped_(std::move(text));
  }

 private:
  ~TextDropTarget() = default;

  DWORD effectFor(DWORD allowed) const {
    // Copy is shown only when the text was taken, nothing is busy and the source allows copying;
    // otherwise none.
    return dragTaken_ && !programBusy() && (allowed & DROPEFFECT_COPY) != 0 ? DROPEFFECT_COPY
                                                                            : DROPEFFECT_NONE;
  }

  // A link as the browser drags it first: its text may hold the page's
  // title besides.
  Text textOf(IDataObject* data) const {
    const struct {
      UINT format;
      bool wide;
    } kinds[] = {
        {wideLinkFormat_, true}, {linkFormat_, false}, {CF_UNICODETEXT, true}, {CF_TEXT, false}};
    for (const auto& kind : kinds) {
      // A zero format means RegisterClipboardFormatA failed, and that kind is skipped.
      if (kind.format == 0) continue;
      const Text text = textOfFormat(data, kind.format, kind.wide);
      if (!text.isAbsent()) return pastedOnOneLine(text);
    }
    return Text();
  }

  // Starts at 1, the registration's reference.
  volatile LONG references_ = 1;
  HWND window_;
  DroppedTextTest takesText_;
  DroppedTextHandler onDropped_;
  UINT linkFormat_;
  UINT wideLinkFormat_;
  bool dragOver_ = false;
  bool dragTaken_ = false;
  Text pending_;
};

DropRegistration DropRegistration::on(HWND window, DroppedTextTest takesText,
                                      DroppedTextHandler onDropped) {
  DropRegistration registration;
  // Without both callbacks the registration stays empty and isRegistered is false.
  if (takesText == nullptr || onDropped == nullptr) return registration;
  TextDropTarget* target = TextDropTarget::make(window, takesText, onDropped);
  if (target == nullptr) return registration;
  if (FAILED(RegisterDragDrop(window, target))) {
    // The registration's reference is the only one, so this frees the target.
    target->Release();
    return registration;
  }
  registration.window_ = window;
  registration.target_ = target;
  return registration;
}

DropRegistration::DropRegistration(DropRegistration&& other) noexcept
    : window_(std::exchange(other.window_, nullptr)),
      target_(std::exchange(other.target_, nullptr)) {}

DropRegistration& DropRegistration::operator=(DropRegistration&& other) noexcept {
  if (this != &other) {
    // The target held so far is revoked before the other's is taken over, so none is left
    // registered and unowned.
    revoke();
    window_ = std::exchange(other.window_, nullptr);
    target_ = std::exchange(other.target_, nullptr);
  }
  return *this;
}

DropRegistration::~DropRegistration() { revoke(); }

void DropRegistration::revoke() noexcept {
  if (target_ == nullptr) return;
  // dragOver_ still set means a drag entered and has neither left nor dropped.
  if (target_->dragOver()) dragOutlived = true;
  RevokeDragDrop(window_);
  // The registration's reference goes only after RevokeDragDrop, which lets go of OLE's.
  std::exchange(target_, nullptr)->Release();
  window_ = nullptr;
}

void DropRegistration::deliverDroppedText() {
  if (target_ != nullptr) target_->deliverDroppedText();
}

IDropTarget* DropRegistration::target() const { return target_; }
