// What the text of the edit box is, read in one place: what a click on
// "下载" does with it follows from its kind alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "lookup/item_list.h"
#include "runtime/base/text.h"

enum class TypedKind {
  TooLong,   // too long to be read as a list or sent as typed: nothing is asked
  TooMany,   // more distinct items than one lookup takes: nothing is asked
  NoMemory,  // the list of items could not be made: nothing is asked
  List,      // two or more items, and nothing else but separators
  OneItem,   // one item, with separators at most around it: asked by its number
  AsTyped,   // any other text: sent as typed
};

class TypedText {
 public:
  // Reads the edit box: `characters` is its length as the platform
  // announces it (at least its count of characters), so that a text too
  // long for a list is never read; `readText` reads it. Items are numbers
  // and share-page addresses on `webHost` (item_list.h).
  static TypedText read(std::int32_t characters, Text (*readText)(), std::string_view webHost);

  // The same for a text at hand.
  static TypedText of(Text text, std::string_view webHost);

  TypedText(TypedText&& other) noexcept = default;
  TypedText& operator=(TypedText&&) = delete;

  TypedKind kind() const { return kind_; }
  // The items, in order, repeats dropped; their numbers point into the text.
  const ItemList& items() const { return items_; }
  // What goes into the request for OneItem (the number) and AsTyped (the
  // text, or the number of a share-page address that holds more).
  std::string_view soundId() const { return soundId_; }

 private:
  TypedText(Text text, std::string_view webHost);
  explicit TypedText(TypedKind kind);

  Text text_;
  ItemList items_;
  TypedKind kind_;
  std::string_view soundId_;
};
