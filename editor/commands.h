// Command, string and resource numbers. Menus, toolbar, status bar and the string
// table all refer to commands by these numbers.
#pragma once

inline constexpr int IDR_MAINFRAME = 128;  // main frame: menu, toolbar, accelerators, icon, title
inline constexpr int IDR_TAMBTYPE = 129;   // script document: menu, icon, document string

inline constexpr int ID_RUN_SCRIPT = 32771;
inline constexpr int ID_SYNTAX_TABLE = 32773;
inline constexpr int ID_CHECK_SCRIPT = 32780;
inline constexpr int ID_PREVIEW_SCRIPT = 32781;
inline constexpr int ID_UNDO_RUN = 32782;
// Run with the output in the editor, where runs start, and the check's problems.
inline constexpr int ID_RUN_IN_EDITOR = 32790;
inline constexpr int ID_RUN_IN_SCRIPT_FOLDER = 32791;
inline constexpr int ID_NEXT_PROBLEM = 32792;
inline constexpr int ID_PREV_PROBLEM = 32793;
inline constexpr int ID_SHOW_PROBLEMS = 32794;

// File > 以其他编码重新打开 (a submenu) and its encodings.
inline constexpr int ID_FILE_REOPEN = 32800;
inline constexpr int ID_FILE_REOPEN_UTF8 = 32801;
inline constexpr int ID_FILE_REOPEN_GB18030 = 32802;
// View of a script window: zoom, wrapping, blanks shown, tabbed windows.
inline constexpr int ID_VIEW_ZOOM_IN = 32803;
inline constexpr int ID_VIEW_ZOOM_OUT = 32804;
inline constexpr int ID_VIEW_ZOOM_RESET = 32805;
inline constexpr int ID_VIEW_WORD_WRAP = 32806;
inline constexpr int ID_VIEW_SHOW_BLANKS = 32807;
inline constexpr int ID_VIEW_TABBED = 32808;

// Status-bar panes of the active script window: its text is the widest the pane shows.
inline constexpr int ID_INDICATOR_POSITION = 32774;
inline constexpr int ID_INDICATOR_ENCODING = 32775;
inline constexpr int ID_INDICATOR_LINE_END = 32776;
// The directory that Run, Check and Preview start the interpreter in.
inline constexpr int ID_INDICATOR_RUN_DIR = 32795;
inline constexpr int ID_INDICATOR_READ_ONLY = 32809;

inline constexpr int AFX_IDS_APP_TITLE = 57344;
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;

inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
// Save all and Close all, in free numbers of the File and Window commands.
inline constexpr int ID_FILE_SAVE_ALL = 57614;
inline constexpr int ID_WINDOW_CLOSE_ALL = 57654;

inline constexpr int ID_EDIT_CLEAR = 57632;
inline constexpr int ID_EDIT_CLEAR_ALL = 57633;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_FIND = 57636;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_REPEAT = 57640;
inline constexpr int ID_EDIT_REPLACE = 57641;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
// Find previous and Go To, in the edit commands' free numbers; F3 finds the next match
// as ID_EDIT_REPEAT.
inline constexpr int ID_EDIT_FIND_PREV = 57645;
inline constexpr int ID_EDIT_GOTO_LINE = 57646;
// Entry lines of the files under a directory, from the interpreter; in a range of its own.
inline constexpr int ID_EDIT_INSERT_ENTRIES = 32810;

inline constexpr int ID_WINDOW_NEW = 57648;
inline constexpr int ID_WINDOW_ARRANGE = 57649;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
inline constexpr int ID_WINDOW_TILE_VERT = 57652;
inline constexpr int ID_WINDOW_SPLIT = 57653;

inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;

inline constexpr int ID_INDICATOR_EXT = 59136;
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
inline constexpr int ID_INDICATOR_OVR = 59140;
inline constexpr int ID_INDICATOR_REC = 59141;

inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// The framework's own texts (dialogs and messages of the shell around the editor).
inline constexpr int AFX_IDS_MDICHILD = 61215;
inline constexpr int AFX_IDS_OPENFILE = 61440;
inline constexpr int AFX_IDS_ALLFILTER = 61442;
inline constexpr int AFX_IDS_UNREG_DONE = 61446;

// The Window menu lists the open script windows under these numbers.
inline constexpr int AFX_IDM_FIRST_MDICHILD = 65280;
inline constexpr int kWindowListSize = 9;

// The recent-file list holds this many entries.
inline constexpr int kRecentFileCount = 4;
