// The folders that downloads are saved in.
#pragma once

#include "runtime/base/owned_array.h"

// Makes `folder` and its missing parents; true when it is a folder then.
bool makeFolders(const wchar_t* folder);

// The full path of `folder` (GetFullPathNameW), NUL-ended, for the lines
// the user reads; empty when it cannot be had.
OwnedArray<wchar_t> fullPath(const wchar_t* folder);

// The user's Downloads folder, made when missing: the known folder where the
// system has one, else "Downloads" in the user's profile. Its full path,
// NUL-ended; empty when there is none to be had.
OwnedArray<wchar_t> downloadsFolder();
