// FetchSession: the process-wide record of the HTTP fetch, holding the
// WinINet root handle from one fetch to the next. The record exists from
// program start, before any of the program's own code runs, and opens
// nothing until the first fetch asks for the handle; it owns the handle
// and closes it when the process's static objects are destroyed.
#pragma once

#include "runtime/http/wininet_handle.h"

class FetchSession {
 public:
  constexpr FetchSession() noexcept = default;

  // The root handle, opened with InternetOpenA when the record holds none.
  // Null when that opening fails; the record then still holds none, so the
  // next call tries again.
  HINTERNET rootHandle() noexcept;

 private:
  InternetHandle root_;
};

// The one record of the process. Used from the user-interface thread only.
FetchSession& processFetchSession() noexcept;
