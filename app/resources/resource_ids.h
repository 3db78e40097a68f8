// Resource names shared by the resource script and the code.
#pragma once

#define IDR_APP_MANIFEST 1
#define IDI_DEFAULT_ICON "DEFAULT_ICON"
