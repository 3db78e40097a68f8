// The folders that downloads are saved in.
#pragma once

#include "runtime/base/owned_array.h"

// Makes `folder` and its missing parents; true when it is a folder then.
bool makeFolders(const wchar_t* folder);

// The full path of `folder` (GetFullPathNameW), NUL-ended, for the lines
// the user reads; empty when it cannot be had.
OwnedArray<wchar_t> fullPath(const wchar_t* folder);
