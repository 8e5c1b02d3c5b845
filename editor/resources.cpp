/*
 * Holds the menus, shortcuts and toolbar as constant tables and hands them out as spans through
 * the functions at the end, so nothing is copied and a caller may keep a span as long as the
 * program runs. The tables hold command ids only, not what a command does. The key after the tab
 * in a menu text is just text; the combinations themselves stand in kAccelerators, so a changed
 * shortcut has to be entered in both places.
 */
#include "resources.h"

#include "commands.h"

namespace {

// The null text makes the separator, so code that walks a menu has to test the text before it
// reads it.
constexpr MenuItem kSeparator{nullptr, 0};

constexpr MenuItem kFile128[] = {
    {u"新建(&N)\tCtrl+N", ID_FILE_NEW},
    {u"打开(&O)...\tCtrl+O", ID_FILE_OPEN},
    kSeparator,
    {u"最近文件", ID_FILE_MRU_FILE1},
    kSeparator,
    {u"退出(&X)", ID_APP_EXIT},
};

constexpr MenuItem kView[] = {
    {u"工具栏(&T)", ID_VIEW_TOOLBAR},
    {u"状态栏(&S)", ID_VIEW_STATUS_BAR},
};

// Repeats the two bar items of kView and adds what concerns an open script's view. An item wanted
// both with and without a script window has to be entered in both arrays.
constexpr MenuItem kView129[] = {
    {u"工具栏(&T)", ID_VIEW_TOOLBAR},
    {u"状态栏(&S)", ID_VIEW_STATUS_BAR},
    kSeparator,
    {u"放大(&I)\tCtrl++", ID_VIEW_ZOOM_IN},
    {u"缩小(&O)\tCtrl+-", ID_VIEW_ZOOM_OUT},
    {u"恢复原始大小(&Z)\tCtrl+0", ID_VIEW_ZOOM_RESET},
    kSeparator,
    {u"自动换行(&W)", ID_VIEW_WORD_WRAP},
    {u"显示空格和制表符(&B)", ID_VIEW_SHOW_BLANKS},
    {u"标签页(&A)", ID_VIEW_TABBED},
};

constexpr MenuItem kHelp128[] = {
    {u"关于 TambloGUI(&A)...", ID_APP_ABOUT},
};

constexpr MenuPopup kMenu128[] = {
    {u"文件(&F)", kFile128},
    {u"查看(&V)", kView},
    {u"帮助(&H)", kHelp128},
};

constexpr MenuItem kFile129[] = {
    {u"新建(&N)\tCtrl+N", ID_FILE_NEW},
    {u"打开(&O)...\tCtrl+O", ID_FILE_OPEN},
    {u"关闭(&C)", ID_FILE_CLOSE},
    {u"保存(&S)\tCtrl+S", ID_FILE_SAVE},
    {u"另存为(&A)...", ID_FILE_SAVE_AS},
    {u"全部保存(&L)", ID_FILE_SAVE_ALL},
    {u"以其他编码重新打开(&R)", ID_FILE_REOPEN},
    kSeparator,
    {u"最近文件", ID_FILE_MRU_FILE1},
    kSeparator,
    {u"退出(&X)", ID_APP_EXIT},
};

// No popup lists this array. It is reached through SubMenu() with ID_FILE_REOPEN, the command that
// its parent item carries in kFile129.
constexpr MenuItem kReopen[] = {
    {u"UTF-8(&U)", ID_FILE_REOPEN_UTF8},
    {u"GB18030(&G)", ID_FILE_REOPEN_GB18030},
};

constexpr MenuItem kEdit[] = {
    {u"撤消(&U)\tCtrl+Z", ID_EDIT_UNDO},
    {u"重做(&R)\tCtrl+Y", ID_EDIT_REDO},
    kSeparator,
    {u"剪切(&T)\tCtrl+X", ID_EDIT_CUT},
    {u"复制(&C)\tCtrl+C", ID_EDIT_COPY},
    {u"粘贴(&P)\tCtrl+V", ID_EDIT_PASTE},
    kSeparator,
    {u"查找(&F)...\tCtrl+F", ID_EDIT_FIND},
    {u"查找下一个(&N)\tF3", ID_EDIT_REPEAT},
    {u"查找上一个(&V)\tShift+F3", ID_EDIT_FIND_PREV},
    {u"替换(&R)...\tCtrl+H", ID_EDIT_REPLACE},
    {u"转到(&G)...\tCtrl+G", ID_EDIT_GOTO_LINE},
    kSeparator,
    {u"插入文件列表(&L)...", ID_EDIT_INSERT_ENTRIES},
};

constexpr MenuItem kRun[] = {
    {u"运行", ID_RUN_SCRIPT},
    {u"在编辑器中运行(&E)\tCtrl+F5", ID_RUN_IN_EDITOR},
    {u"检查(&K)", ID_CHECK_SCRIPT},
    {u"下一个问题(&N)\tF8", ID_NEXT_PROBLEM},
    {u"上一个问题(&V)\tShift+F8", ID_PREV_PROBLEM},
    {u"转到检查结果(&L)\tCtrl+F8", ID_SHOW_PROBLEMS},
    {u"预览(&P)", ID_PREVIEW_SCRIPT},
    kSeparator,
    {u"在脚本所在目录中运行(&D)", ID_RUN_IN_SCRIPT_FOLDER},
    kSeparator,
    {u"撤消上次运行(&U)", ID_UNDO_RUN},
};

constexpr MenuItem kWindow[] = {
    {u"新建窗口(&N)", ID_WINDOW_NEW},
    {u"层叠(&C)", ID_WINDOW_CASCADE},
    {u"平铺(&T)", ID_WINDOW_TILE_HORZ},
    {u"排列图标(&A)", ID_WINDOW_ARRANGE},
    // Every script, each modified one asked about first.
    {u"全部关闭(&L)", ID_WINDOW_CLOSE_ALL},
};

constexpr MenuItem kHelp129[] = {
    {u"语法表", ID_SYNTAX_TABLE},
    {u"关于 TambloGUI(&A)...", ID_APP_ABOUT},
};

// Each entry turns its item array into a span that knows its length, so an item added to an array
// needs no count changed here.
constexpr MenuPopup kMenu129[] = {
    {u"文件(&F)", kFile129}, {u"编辑(&E)", kEdit},   {u"查看(&V)", kView129},
    {u"运行", kRun},         {u"窗口(&W)", kWindow}, {u"帮助(&H)", kHelp129},
};

// A command has one row for each key that triggers it: undo has Ctrl+Z and Alt+Backspace, redo has
// Ctrl+Y and Ctrl+Shift+Z. Zoom in is also on Ctrl+=, since on many keyboards the plus sign is
// Shift with that key. A key combination should stand in one row only, or it would name two
// commands.
constexpr Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
    {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
    {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
    {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
    {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
    {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
    {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
    {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
    {QKeyCombination(Qt::Key_F5), ID_RUN_SCRIPT},
    {QKeyCombination(Qt::Key_F7), ID_CHECK_SCRIPT},
    {Qt::CTRL | Qt::Key_F5, ID_RUN_IN_EDITOR},
    {QKeyCombination(Qt::Key_F8), ID_NEXT_PROBLEM},
    {Qt::SHIFT | Qt::Key_F8, ID_PREV_PROBLEM},
    {Qt::CTRL | Qt::Key_F8, ID_SHOW_PROBLEMS},
    {Qt::CTRL | Qt::Key_F, ID_EDIT_FIND},
    {QKeyCombination(Qt::Key_F3), ID_EDIT_REPEAT},
    {Qt::SHIFT | Qt::Key_F3, ID_EDIT_FIND_PREV},
    {Qt::CTRL | Qt::Key_H, ID_EDIT_REPLACE},
    {Qt::CTRL | Qt::Key_G, ID_EDIT_GOTO_LINE},
    {Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, ID_EDIT_REDO},
    {Qt::CTRL | Qt::Key_Plus, ID_VIEW_ZOOM_IN},
    {Qt::CTRL | Qt::Key_Equal, ID_VIEW_ZOOM_IN},
    {Qt::CTRL | Qt::Key_Minus, ID_VIEW_ZOOM_OUT},
    {Qt::CTRL | Qt::Key_0, ID_VIEW_ZOOM_RESET},
    {QKeyCombination(Qt::Key_F1), ID_SYNTAX_TABLE},
};

// The zeros part the buttons into groups for files, editing, running and help. ToolbarButtons()
// hands the order out unchanged, so a new button belongs inside its group.
constexpr int kToolbar[] = {
    ID_FILE_NEW,
    ID_FILE_OPEN,
    ID_FILE_SAVE,
    ID_FILE_PRINT,
    0,
    ID_EDIT_CUT,
    ID_EDIT_COPY,
    ID_EDIT_PASTE,
    0,
    ID_RUN_SCRIPT,
    0,
    ID_SYNTAX_TABLE,
    ID_APP_ABOUT,
};

}  // namespace

std::span<const MenuPopup> MainFrameMenu() {
  return kMenu128;
}

std::span<const MenuPopup> ScriptMenu() {
  return kMenu129;
}

std::span<const MenuItem> SubMenu(int command) {
  // One command has a submenu; for another, such as ID_FILE_SAVE, the span is empty, and a caller
  // can take that as the sign of a plain item. A further submenu needs its own test here and an
  // item with its command in a menu.
  if (command == ID_FILE_REOPEN) {
    return kReopen;
  }
  return {};
}

std::span<const Accelerator> AcceleratorTable() {
  return kAccelerators;
}

std::span<const int> ToolbarButtons() {
  return kToolbar;
}
