// For Windows test programs of code that builds no window: the runtime's
// start-up shares its object with the fatal report, which the heap needs,
// and the start-up asks the program for its window descriptions. There are
// none. Nothing is allocated, so nothing is freed.
#include "runtime/lifecycle.h"

const WindowDescription* programWindowDescriptions(int* count) {
  *count = 0;
  return nullptr;
}
