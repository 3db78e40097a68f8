// Helpers shared by the text tests: texts made from the bytes of a table,
// owned by the caller (heap blocks of exactly their length plus the NUL, so
// the sanitizers notice any read past a text's end).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/base/text.h"
#include "tests/shared/row_name.h"

// The absent text for null, else a heap copy of the bytes before the NUL.
inline Text textOf(const char* bytes) {
  return bytes == nullptr ? Text() : Text::copyOf(bytes, std::strlen(bytes));
}

// Up to N bytes that a Text borrows, in storage that the runtime's heap
// never sees: over a failing heap only what is made from them is refused.
// Large: make it with std::make_unique.
template <std::size_t N>
struct BorrowedBytes {
  explicit BorrowedBytes(const std::string& from) {
    const std::size_t length = from.size() < N ? from.size() : N;
    std::memcpy(bytes, from.data(), length);
    bytes[length] = '\0';
  }
  Text text() const { return Text(bytes); }

  char bytes[N + 1];
};

inline std::string bytesOf(const Text& text) { return std::string(text.view()); }
