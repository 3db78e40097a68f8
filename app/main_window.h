// The main window: its description, its handlers, and what the lookup
// reads from it.
#pragma once

#include <cstdint>

#include "app/main_window_entries.h"
#include "runtime/base/text.h"
#include "runtime/window/window_description.h"

inline constexpr std::uint32_t kMainWindowNumber = 0x52010001;  // 1375797249

inline constexpr char kMainWindowTitle[] = "BrennicMP3 下载 by Ostrel";

extern const WindowDescription kMainWindowDescription;

// The click on "说明": the usage hint.
void onHintClicked();

// The click on "下载": the song lookup.
void onDownloadClicked();

// What the user typed into the edit box; the absent text when it is empty.
Text songIdText();

// Its length as the platform announces it, read without copying the text:
// at least its count of characters.
std::int32_t songIdLength();

// The usage hint, with the example address on the service's web site.
extern const char kHintText[];
