// See tab_order.h.
#include "runtime/window/tab_order.h"

int computeTabOrder(const WindowDescription& window, const bool* focusable, int* order) {
  int count = 0;
  // Entries are visited from last to first, each inserted after every earlier one whose tab index
  // is not above its own; entries 1, 2, 3 with indices 5, 0, 5 give order 2, 3, 1.
  for (int entry = window.entryCount - 1; entry >= 1; --entry) {
    if (!focusable[entry]) continue;
    // Insertion keeps equal tab indices in their listed order.
    int at = count;
    while (at > 0 && window.entries[order[at - 1]].tabIndex > window.entries[entry].tabIndex) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = entry;
    ++count;
  }
  return count;
}

int firstFocusEntry(const WindowDescription& window, const bool* focusable) {
  int chosen = -1;
  for (int entry = window.entryCount - 1; entry >= 1; --entry) {
    if (!focusable[entry]) continue;
    // Strict less-than keeps the earlier-visited, higher-numbered entry on ties.
    if (chosen == -1 || window.entries[entry].tabIndex < window.entries[chosen].tabIndex) {
      chosen = entry;
    }
  }
  return chosen;
}

int stepTabOrder(const int* order, int count, int current, bool forward) {
  if (count == 0) return -1;
  for (int i = 0; i < count; ++i) {
    if (order[i] != current) continue;
    // Adding count before the modulo keeps a backward step from index 0 non-negative, so it wraps
    // to the last.
    int next = forward ? i + 1 : i - 1 + count;
    return order[next % count];
  }
  return forward ? order[0] : order[count - 1];
}
