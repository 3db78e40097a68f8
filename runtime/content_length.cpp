// Placeholder until the HTTP fetch lands.
#include "runtime/content_length.h"

std::uint32_t readSizeForContentLength(const char*) { return 10240; }
