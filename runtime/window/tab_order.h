// Focus order of a built window, computed from its description and from
// which controls can take the focus now (visible, enabled, tab stop).
// Indices are description entry indices (1 and up; 0 is the window).
#pragma once

#include "runtime/window/window_description.h"

// `focusable[i]` tells whether entry i can take the focus now; entry 0 is
// never a candidate. Writes the tab order into `order` (room for
// entryCount) and returns how many entries it holds: the candidates listed
// from the last entry to the first, stably sorted by ascending tab index.
int computeTabOrder(const WindowDescription& window, const bool* focusable, int* order);

// The control that gets the focus when the window has none to restore: the
// candidate with the smallest tab index, the last entry winning ties.
// -1 when there is no candidate.
int firstFocusEntry(const WindowDescription& window, const bool* focusable);

// The entry after (forward) or before (backward) `current` in the tab
// order, wrapping around; the first (or last) when `current` is not in it.
// -1 when the order is empty.
int stepTabOrder(const int* order, int count, int current, bool forward);
