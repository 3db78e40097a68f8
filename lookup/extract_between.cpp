// Placeholder until the text core lands.
#include "lookup/extract_between.h"

Text extractBetween(const Text&, const Text&, const Text&, std::int32_t) {
  return Text(kExtractFailedText);
}
