// The file name a server gives in its Content-Disposition header, as every
// browser reads it, as the characters of a name.
#pragma once

#include <string_view>

#include "lookup/name_units.h"

// The name of `value`, a Content-Disposition of type attachment or inline
// (in any case), decoded into `out`: its filename* parameter (charset
// UTF-8 or ISO-8859-1, percent-decoded) when that decodes, else its filename
// (a token, up to the next ';', or a quoted string in which a backslash
// escapes only '"' and itself; read as UTF-8 when it is UTF-8, else through
// `ansi`). Only what follows its last '/' or '\' counts. False when the
// header is of another type, is not well-formed, or names nothing.
bool dispositionNameUnits(std::string_view value, AnsiDecoder ansi, NameUnits& out);
