// The main window's entries in description order. The window builder gives
// each control its entry's index as its id, so these are also the ids that
// GetDlgItem finds the controls by.
#pragma once

enum MainWindowEntry { kWindowEntry = 0, kDownloadButton, kHintButton, kIdLabel, kIdEditBox };
