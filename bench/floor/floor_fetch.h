// The floor's GET: the same WinINet calls as the program's fetch, on a
// thread kept waiting for the next fetch, the body read straight into one
// growing block.
#pragma once

#include <windows.h>

struct FloorFetch {
  HWND window;  // posted kFloorFetchedMessage when the body is in
  char url[2200];
  char* body;  // null: nothing came
  DWORD size;
};

// Starts the fetch of `fetch->url`. Once posted, the fetch belongs to the
// window's thread; when the post fails, the fetch's thread releases it.
bool startFloorFetch(FloorFetch* fetch);

void releaseFloorFetch(FloorFetch* fetch);
