// The named streams a file system may keep beside a file's content: a seam,
// whose real side is named_stream_win32.cpp, so that a test sees what is
// written where, even on a file system without streams.
#pragma once

#include <string_view>

// Writes `bytes` as the stream `stream` (its name, without the colon) of
// the file at the full path `path`, in place of any such stream. Silently
// nothing where the file's volume keeps no named streams.
void writeNamedStream(const wchar_t* path, const wchar_t* stream, std::string_view bytes);
