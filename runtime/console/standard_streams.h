// The standard streams of a console program, in bytes of the ANSI code
// page: what it reads from standard input and what it writes to standard
// output and standard error.
#pragma once

#include <string_view>

#include "runtime/base/text.h"

enum class StandardStream { Output, Error };

// Writes `text` to `stream`: as UTF-16 through the console, converted from
// the ANSI code page, when the stream is a console, so that it reads right
// whatever the console's own code page; as the bytes themselves to a file
// or a pipe. False when the stream is missing or takes not all of it (a
// closed pipe, a full disk, a console gone).
bool writeStandard(StandardStream stream, std::string_view text);

// Whether `stream` is a console, where a line may be written over.
bool standardIsConsole(StandardStream stream);

// Whether standard input is a console: someone types it.
bool standardInputIsConsole();

// Everything standard input holds until its end, in the ANSI code page:
// UTF-16LE after its byte-order mark, UTF-8 after its mark, and UTF-8
// without one when it is well-formed and holds a byte above 127 (a GBK text
// almost never is), are converted; characters that the code page lacks
// become '?'. Any other input is taken as it is. The absent set when it
// holds nothing or cannot be read; `lacksMemory` tells when the memory for
// it could not be had.
ByteSet readStandardInput(bool& lacksMemory);
