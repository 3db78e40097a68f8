// Full paths for the wide-character file calls, given in the "\\?\" form
// when too long for the plain calls, so that no length is cut.
#pragma once

#include <cstdint>

#include "runtime/base/owned_array.h"

// A full path as a file call takes it: itself while short, else its long
// form. Should the memory for the long form lack, the path itself, and the
// call fails on its own.
class CallPath {
 public:
  explicit CallPath(const wchar_t* full) noexcept;
  const wchar_t* get() const noexcept { return path_; }

 private:
  OwnedArray<wchar_t> longForm_;
  const wchar_t* path_;
};
