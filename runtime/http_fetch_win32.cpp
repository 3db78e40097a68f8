// Placeholder until the HTTP fetch lands.
#include "runtime/http_fetch.h"

ByteSet fetchUrlBytes(const Text&) { return ByteSet(); }
