// The handlers of the main window's controls, and the edit box's content.
#include "app/main_window.h"
#include "runtime/window/message_box.h"
#include "runtime/window/window_builder_win32.h"
#include "service_hosts.h"

const char kHintText[] =
    "例如：http://" SOUND_WEB_HOST "/sound/731685\r\n把后面的数字 填到编辑框 按下载即可！";

void onHintClicked() { showMessage(kHintText, 0); }

Text songIdText() { return controlText("编辑框1"); }

void replaceSongIdText(const Text& text) { replaceControlText("编辑框1", text); }

std::int32_t songIdLength() { return controlTextLength("编辑框1"); }
