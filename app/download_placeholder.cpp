// "下载" runs nothing yet.
#include "app/main_window.h"

void onDownloadClicked() {}
