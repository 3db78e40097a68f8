// The mark a browser leaves on what it downloads, which the system reads to
// warn before a downloaded file is opened.
#pragma once

#include <string_view>

// Writes the "Zone.Identifier" stream of the file at `path`:
// "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=<address>\r\n", the address up to
// its first control character. Silently nothing where the file system has
// no streams.
void markFromInternet(const wchar_t* path, std::string_view address);
