// The sound's title from the service's answer as the characters of a name.
#pragma once

#include <string_view>

#include "lookup/name_units.h"

// `raw`, a JSON string's content as findJsonTitle gives it, decoded into
// `out`: "\"", "\\" and "\/" the character escaped, "\b", "\f", "\n", "\r",
// "\t" their control characters, "\uXXXX" its unit (a surrogate pair joined,
// a lone surrogate '_'), any other backslash kept with what follows it.
// The raw bytes are read as UTF-8 when the whole is UTF-8, else through
// `ansi`, stepping over double-byte characters whole. False when the
// characters do not fit.
bool titleNameUnits(std::string_view raw, AnsiDecoder ansi, NameUnits& out);
