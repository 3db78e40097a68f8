// How many bytes the HTTP fetch asks for with each read, chosen from the
// Content-Length header's text. Pure computation: nothing is allocated.
#pragma once

#include <cstdint>
#include <string_view>

// The read size when the header is missing or gives no positive length.
inline constexpr std::uint32_t kDefaultReadSize = 10240;
// No read asks for more than this, whatever length is announced.
inline constexpr std::uint32_t kLargestReadSize = 102400;

// The header's text as a signed 32-bit decimal number: leading white space
// skipped, an optional sign, then the digits up to the first other
// character; no digits give 0. A number beyond 32 bits saturates at the
// nearest limit rather than wrapping, so a huge announced length never
// turns into a tiny or negative one.
std::int32_t parseContentLength(std::string_view text);

// The announced length n plus one (room to see the end of the body in the
// same read), at most kLargestReadSize; kDefaultReadSize when the text
// gives no positive length.
std::uint32_t readSizeForContentLength(std::string_view text);
