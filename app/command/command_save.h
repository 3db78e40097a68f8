// brennic-url --save: each sound found saved into a folder, its full path
// on standard output; each item not saved on standard error, or tabbed on
// standard output; a progress line on standard error when it is a console.
#pragma once

#include <cstdint>
#include <string_view>

#include "lookup/batch_texts.h"
#include "lookup/item_list.h"
#include "runtime/base/text.h"

// Saves the sounds of `items`, whose requests are `urls`, into the folder
// `wideFolder` (made with its parents when missing), named `folder` in GBK
// in a message. The exit status:
// 0 all saved, 1 some not, 3 a line could not be written. The lookups run
// ahead of the files, which come min(jobs, 3) at a time, the two together
// holding at most `jobs` connections.
int saveItems(const ItemList& items, const Text* urls, std::string_view folder,
              const wchar_t* wideFolder, ItemLineForm form, std::int32_t jobs);
