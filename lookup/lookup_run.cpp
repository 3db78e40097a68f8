// See lookup_run.h.
#include "lookup/lookup_run.h"

#include <utility>

std::int32_t runLookups(const Text* urls, std::int32_t count, const LookupRunSteps& steps) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (steps.started != nullptr) steps.started(steps.context, i);
    ByteSet body = steps.fetch(urls[i]);
    const bool serviceAnswered = !body.isAbsent();
    if (!steps.answered(steps.context, i, std::move(body)) || !serviceAnswered) return i + 1;
  }
  return count;
}
