// What a paste puts into the single-line edit box: every line of the
// pasted text, where the box itself would keep only the first.
#pragma once

#include "runtime/base/text.h"

// `pasted` with each line break (CR LF, or a CR or an LF alone) made one
// blank, and the line breaks at its end left out, so that a copied line
// with its break pastes as it always has. A new text; the absent text when
// nothing is left or its memory cannot be had, and the box then pastes as
// it would. Line breaks are never trail bytes, so the walk is byte-wise.
Text pastedOnOneLine(const Text& pasted);
