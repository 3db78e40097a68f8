// Placeholder until the text core lands.
#include "runtime/text_operations.h"
