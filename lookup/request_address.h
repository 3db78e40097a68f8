// The request of the information endpoint for one sound, the same bytes
// from either program.
#pragma once

#include <string_view>

#include "runtime/base/text.h"

// "http://<apiHost>/sound/info?sound_id=<soundId>": the sound's number, or
// whatever was typed in its place, as it is.
Text requestAddressOf(std::string_view apiHost, std::string_view soundId);
