// One HTTP GET of an absolute http URL through WinINet, returning the whole
// body. A failed fetch and an empty body both give the absent ByteSet; a
// body whose reading broke off gives the bytes received before the break.
// The result belongs to the caller.
#pragma once

#include "runtime/base/text.h"

ByteSet fetchUrlBytes(const Text& url);
