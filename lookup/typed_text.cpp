// See typed_text.h.
#include "lookup/typed_text.h"

#include <utility>

#include "lookup/share_address.h"
#include "runtime/http/http_fetch.h"

// TypedText::of refuses a text longer than kLongestListText before it parses anything. Keeping
// that bound above kLongestRequestPath means a text short enough to send as one item is never
// refused there.
static_assert(kLongestListText > kLongestRequestPath, "a list is read whenever one item fits");

// Items over an empty text, and an empty soundId_.
TypedText::TypedText(TypedKind kind) : items_("", ""), kind_(kind) {}

TypedText::TypedText(Text text, std::string_view webHost)
    : text_(std::move(text)), items_(text_.view(), webHost), kind_(TypedKind::AsTyped) {
  if (items_.lacksMemory()) {
    kind_ = TypedKind::NoMemory;
  } else if (items_.isTooLong()) {
    kind_ = TypedKind::TooMany;
  } else if (items_.isList()) {
    kind_ = TypedKind::List;
  } else if (items_.count() == 1) {
    kind_ = TypedKind::OneItem;
    soundId_ = items_.number(0);
  } else {
    // A share-page address with more after its number is still asked by it.
    soundId_ = shareAddressSoundId(text_.view(), webHost);
    // Both views point into text_. When no share-page number is found, the whole text is sent.
    if (soundId_.empty()) soundId_ = text_.view();
  }
  // For a List or TooMany, soundId_ is empty, so only OneItem and AsTyped can become TooLong here.
  if (soundId_.size() > static_cast<std::size_t>(kLongestRequestPath)) kind_ = TypedKind::TooLong;
}

TypedText TypedText::of(Text text, std::string_view webHost) {
  if (text.length() > kLongestListText) return TypedText(TypedKind::TooLong);
  return TypedText(std::move(text), webHost);
}

TypedText TypedText::read(std::int32_t characters, Text (*readText)(), std::string_view webHost) {
  // The announced length is checked before readText runs, so a box too long for a list is never
  // read at all.
  if (characters > kLongestListText) return TypedText(TypedKind::TooLong);
  return of(readText(), webHost);
}
