// The URL of one HTTP fetch taken apart for WinINet: cut before its first
// "#", its control bytes and bytes above 0x7F escaped as %XX,
// canonicalised with InternetCanonicalizeUrlA and cracked with
// InternetCrackUrlA into fixed buffers. Opens no handle and sends nothing.
// The FetchTarget is the caller's; whatever the steps allocate is released
// before crackFetchUrl returns.
#pragma once

#include "runtime/base/text.h"
#include "runtime/platform/seams.h"

struct FetchTarget {
  char hostName[256];
  char objectName[2048];  // the path with its query
  char userName[128];
  char password[128];
  INTERNET_PORT port;  // 80 when the URL names none
};

// Fills `target` from `url`. False when the URL cannot be fetched: it does
// not canonicalise or crack, a part does not fit its buffer, it is not an
// http URL, or memory for a copy of it runs out. `target` is then
// unspecified.
bool crackFetchUrl(const Text& url, FetchTarget& target);
