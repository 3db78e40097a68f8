// A share-page address pasted whole where only its number belongs.
#pragma once

#include <string_view>

// The sound's number when `typed`, without the blanks (spaces, tabs) at its
// ends, is a share-page address on `webHost`: "http://", "https://" (in any
// case) or no scheme; the host, in any case, with or without a leading
// "www."; then "/sound/" and one or more ASCII digits, which are the number.
// Whatever follows the digits does not matter. Otherwise the empty view.
// The result points into `typed`: nothing is allocated.
std::string_view shareAddressSoundId(std::string_view typed, std::string_view webHost);
