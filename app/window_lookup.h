// The lookup of what was typed: a list of items, one item or a text sent
// as typed, each a run of fetches on the fetch's thread, settled as its
// answers come, the window's title counting a list's items answered, and
// one message at the end.
#pragma once

#include "lookup/typed_text.h"

// Looks up `typed`, a list that is not too long, one item or a text to send
// as typed.
void lookUp(TypedText typed);
