// Texts the user brings without typing: one dropped on the window, and one
// another program left on the clipboard.
#pragma once

#include <string_view>

#include "runtime/base/text.h"

// Whether a dropped text is a list of one or more items (numbers and
// share-page addresses on `webHost`) with separators and nothing else.
bool holdsItems(std::string_view dropped, std::string_view webHost);

// The numbers of the share-page addresses on `webHost` that a copied text
// consists of, with separators and nothing else, in order, repeats
// dropped, joined by blanks. The absent text for any other text: a bare
// number, which could be anything, more addresses than one lookup takes,
// or too little memory.
Text numbersOfCopiedAddresses(std::string_view copied, std::string_view webHost);
