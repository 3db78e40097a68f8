// The standard streams of a console program, whose texts are GBK bytes:
// what it reads from standard input and what it writes to standard output
// and standard error.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/base/text.h"

enum class StandardStream { Output, Error };

// What a file or a pipe gets: the GBK bytes themselves, or UTF-8.
enum class StreamEncoding { Gbk, Utf8 };

// GBK where the system's ANSI code page is 936, as its other programs read
// it; UTF-8 elsewhere, where GBK would read garbled.
StreamEncoding systemStreamEncoding();

// Every later write to a file or a pipe in `encoding`; until then, the
// system's.
void setStreamEncoding(StreamEncoding encoding);

// Writes the GBK `text` to `stream`: as UTF-16 through the console when the
// stream is a console, so that it reads right whatever the console's own
// code page; to a file or a pipe in the stream encoding. False when the stream is missing or takes
// not all of it (a closed pipe, a full disk, a console gone).
bool writeStandard(StandardStream stream, std::string_view text);

// Whether the `count` UTF-16 units at `units` reach `stream` whole: it is a
// console, takes UTF-8, or takes GBK and GBK holds every one of them.
bool standardHoldsWhole(StandardStream stream, const wchar_t* units, std::int32_t count);

// Writes the `count` UTF-16 units at `units` to `stream`: through the
// console when it is one, else in the stream encoding, or in UTF-8 where
// `utf8` asks for it whatever that is. False as for writeStandard.
bool writeStandardWide(StandardStream stream, const wchar_t* units, std::int32_t count, bool utf8);

// Whether `stream` is a console, where a line may be written over.
bool standardIsConsole(StandardStream stream);

// Whether standard input is a console: someone types it.
bool standardInputIsConsole();

// Everything standard input holds until its end, as GBK: UTF-16LE after
// its byte-order mark, UTF-8 after its mark, and UTF-8 without one when it
// is well-formed and holds a byte above 127 (a GBK text almost never is),
// are converted; characters that GBK lacks become '?'. Any other input is taken as it is. The
// absent set when it holds nothing or cannot be read; `lacksMemory` tells when the memory for it
// could not be had.
ByteSet readStandardInput(bool& lacksMemory);
