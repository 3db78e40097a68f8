// The save of what was typed into the user's Downloads folder: the sounds
// looked up and saved on the run's threads, files side by side, the window's
// title and taskbar button showing how far, and one message at the end.
// The clipboard is not touched.
#pragma once

#include "lookup/typed_text.h"

// Saves the sound of `typed`, a list that is not too long, one item or a
// text to send as typed.
void saveToDownloads(TypedText typed);

// At the program's end: a save under way is given up, and its part file
// removed.
void giveUpSaveUnderWay();
