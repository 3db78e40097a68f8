// What the program shows, as the program's own headers spell it, for the
// tests, benchmarks and the demonstration that look for it on the screen:
// the main window's title (kMainWindowTitle), every message box's caption
// (kMessageCaption) and the lookup's messages.
#pragma once

#include <string>

#include "app/main_window.h"
#include "lookup/answer_outcome.h"
#include "lookup/extract_between.h"
#include "runtime/window/message_box.h"

// The whole message of a lookup that ends without an address.
inline const std::string kNoAddressMessage = std::string(kAddressLabel) + kExtractFailedText;
