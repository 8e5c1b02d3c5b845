// Command, string and resource numbers. Menus, toolbar, status bar and the string
// table all refer to commands by these numbers.
#pragma once

enum : int {
  IDR_MAINFRAME = 128,  // main frame: menu, toolbar, accelerators, icon, title
  IDR_TAMBTYPE = 129,   // script document: menu, icon, document string

  ID_RUN_SCRIPT = 32771,
  ID_SYNTAX_TABLE = 32773,

  AFX_IDS_APP_TITLE = 57344,
  AFX_IDS_IDLEMESSAGE = 57345,

  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_CLOSE = 57602,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_DIRECT = 57608,
  ID_FILE_MRU_FILE1 = 57616,

  ID_EDIT_CLEAR = 57632,
  ID_EDIT_CLEAR_ALL = 57633,
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_FIND = 57636,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_REPEAT = 57640,
  ID_EDIT_REPLACE = 57641,
  ID_EDIT_SELECT_ALL = 57642,
  ID_EDIT_UNDO = 57643,
  ID_EDIT_REDO = 57644,

  ID_WINDOW_NEW = 57648,
  ID_WINDOW_ARRANGE = 57649,
  ID_WINDOW_CASCADE = 57650,
  ID_WINDOW_TILE_HORZ = 57651,
  ID_WINDOW_TILE_VERT = 57652,
  ID_WINDOW_SPLIT = 57653,

  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,

  ID_INDICATOR_EXT = 59136,
  ID_INDICATOR_CAPS = 59137,
  ID_INDICATOR_NUM = 59138,
  ID_INDICATOR_SCRL = 59139,
  ID_INDICATOR_OVR = 59140,
  ID_INDICATOR_REC = 59141,

  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,

  // The framework's own texts (dialogs and messages of the shell around the editor).
  AFX_IDS_MDICHILD = 61215,
  AFX_IDS_OPENFILE = 61440,
  AFX_IDS_ALLFILTER = 61442,
  AFX_IDS_UNREG_DONE = 61446,
};

// The Window menu lists the open script windows under these numbers.
inline constexpr int AFX_IDM_FIRST_MDICHILD = 65280;
inline constexpr int kWindowListSize = 9;

// The recent-file list holds this many entries.
inline constexpr int kRecentFileCount = 4;
