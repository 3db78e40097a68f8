// The lookup of a list of items: each fetched in turn on the fetch's thread
// and settled as its answer comes, the window's title showing the item
// under way, and one message at the end.
#pragma once

#include "lookup/item_list.h"
#include "runtime/base/text.h"

// Looks up the items of `typed`, a list that is not too long (item_list.h);
// their numbers point into `typed`, which the lookup keeps until its end.
void lookUpList(Text typed, const ItemList& items);
