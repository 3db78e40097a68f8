// The main window as data: the runtime builds it from this description.
#include "app/main_window.h"

namespace {

// The "下载" button's menu. Copying the address runs the same handler as a plain click, and the save
// entry runs onSaveRequested, the same handler as the shortcut below. The text after the tab is
// only the shortcut's label as the menu shows it.
constexpr MenuCommand kDownloadMenu[] = {
    {"复制下载地址(&C)", onDownloadClicked},
    {"保存到「下载」文件夹(&S)\tCtrl+S", onSaveRequested},
};

// The one key shortcut, 'S', goes to the same save handler as the menu's second entry.
constexpr KeyShortcut kShortcuts[] = {{'S', onSaveRequested}};

// The order must match MainWindowEntry, because the builder gives each control its index as its
// id: window 0, download button 1, hint 2, label 3, edit box 4. Handlers find the edit box by the
// name "编辑框1", so renaming it breaks songIdText.
constexpr ControlDescription kEntries[] = {
    // kind, name, left, top, width, height, text, visible, disabled, tab stop, tab index, click
    {ControlKind::Window, "", 0, 0, 298, 142, kMainWindowTitle, true, false, false, 0, nullptr},
    {ControlKind::Button, "按钮1", 176, 64, 72, 32, "下载", true, false, true, 0, onDownloadClicked,
     kDownloadMenu, sizeof kDownloadMenu / sizeof kDownloadMenu[0]},
    {ControlKind::Button, "按钮2", 40, 64, 80, 32, "说明", true, false, true, 0, onHintClicked},
    {ControlKind::Label, "标签1", 8, 32, 64, 24, "歌曲ID：", true, false, false, 0, nullptr},
    {ControlKind::EditBox, "编辑框1", 80, 32, 184, 24, "", true, false, true, 0, nullptr},
};

}  // namespace

// Both counts come from sizeof, here 5 entries and 1 shortcut, so adding an entry needs no count
// edited by hand.
const WindowDescription kMainWindowDescription = {kMainWindowNumber,
                                                  kEntries,
                                                  sizeof kEntries / sizeof kEntries[0],
                                                  pickUpCopiedAddresses,
                                                  takesDroppedText,
                                                  onTextDropped,
                                                  kShortcuts,
                                                  sizeof kShortcuts / sizeof kShortcuts[0]};
