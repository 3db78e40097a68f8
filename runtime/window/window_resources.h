// What a built window takes from the executable's resources: its icon
// group. Plain #defines, so that a resource script can include it.
#pragma once

#define IDI_DEFAULT_ICON "DEFAULT_ICON"
