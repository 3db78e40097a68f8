// How many bytes the fetch asks for at a time, from the Content-Length
// header's text.
#pragma once

#include <cstdint>

// Placeholder declaration; see content_length.cpp.
std::uint32_t readSizeForContentLength(const char* headerValue);
