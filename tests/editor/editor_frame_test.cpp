// The main frame driven through its real widgets: menus of both states, graying,
// toolbar, status bar, accelerators, window commands, drops and exit.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "app.h"
#include "child_frame.h"
#include "commands.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "view.h"

namespace {

// Menu 129 as the user sees it: popup title, then "text=command" per item.
const QList<QPair<QString, QStringList>> kScriptMenu = {
    {"文件(&F)",
     {MenuEntry("新建(&N)\tCtrl+N", ID_FILE_NEW), MenuEntry("打开(&O)...\tCtrl+O", ID_FILE_OPEN),
      MenuEntry("关闭(&C)", ID_FILE_CLOSE), MenuEntry("保存(&S)\tCtrl+S", ID_FILE_SAVE),
      MenuEntry("另存为(&A)...", ID_FILE_SAVE_AS), MenuEntry("全部保存(&L)", ID_FILE_SAVE_ALL),
      MenuEntry("以其他编码重新打开(&R)", ID_FILE_REOPEN), "-",
      MenuEntry("最近文件", ID_FILE_MRU_FILE1), "-", MenuEntry("退出(&X)", ID_APP_EXIT)}},
    {"编辑(&E)",
     {MenuEntry("撤消(&U)\tCtrl+Z", ID_EDIT_UNDO), MenuEntry("重做(&R)\tCtrl+Y", ID_EDIT_REDO), "-",
      MenuEntry("剪切(&T)\tCtrl+X", ID_EDIT_CUT), MenuEntry("复制(&C)\tCtrl+C", ID_EDIT_COPY),
      MenuEntry("粘贴(&P)\tCtrl+V", ID_EDIT_PASTE), "-",
      MenuEntry("查找(&F)...\tCtrl+F", ID_EDIT_FIND),
      MenuEntry("查找下一个(&N)\tF3", ID_EDIT_REPEAT),
      MenuEntry("查找上一个(&V)\tShift+F3", ID_EDIT_FIND_PREV),
      MenuEntry("替换(&R)...\tCtrl+H", ID_EDIT_REPLACE),
      MenuEntry("转到(&G)...\tCtrl+G", ID_EDIT_GOTO_LINE), "-",
      MenuEntry("插入文件列表(&L)...", ID_EDIT_INSERT_ENTRIES)}},
    {"查看(&V)",
     {MenuEntry("工具栏(&T)", ID_VIEW_TOOLBAR), MenuEntry("状态栏(&S)", ID_VIEW_STATUS_BAR), "-",
      MenuEntry("放大(&I)\tCtrl++", ID_VIEW_ZOOM_IN),
      MenuEntry("缩小(&O)\tCtrl+-", ID_VIEW_ZOOM_OUT),
      MenuEntry("恢复原始大小(&Z)\tCtrl+0", ID_VIEW_ZOOM_RESET), "-",
      MenuEntry("自动换行(&W)", ID_VIEW_WORD_WRAP),
      MenuEntry("显示空格和制表符(&B)", ID_VIEW_SHOW_BLANKS),
      MenuEntry("标签页(&A)", ID_VIEW_TABBED)}},
    {"运行",
     {MenuEntry("运行", ID_RUN_SCRIPT), MenuEntry("在编辑器中运行(&E)\tCtrl+F5", ID_RUN_IN_EDITOR),
      MenuEntry("检查(&K)", ID_CHECK_SCRIPT), MenuEntry("下一个问题(&N)\tF8", ID_NEXT_PROBLEM),
      MenuEntry("上一个问题(&V)\tShift+F8", ID_PREV_PROBLEM),
      MenuEntry("转到检查结果(&L)\tCtrl+F8", ID_SHOW_PROBLEMS),
      MenuEntry("预览(&P)", ID_PREVIEW_SCRIPT), "-",
      MenuEntry("在脚本所在目录中运行(&D)", ID_RUN_IN_SCRIPT_FOLDER), "-",
      MenuEntry("撤消上次运行(&U)", ID_UNDO_RUN)}},
    {"窗口(&W)",
     {MenuEntry("新建窗口(&N)", ID_WINDOW_NEW), MenuEntry("层叠(&C)", ID_WINDOW_CASCADE),
      MenuEntry("平铺(&T)", ID_WINDOW_TILE_HORZ), MenuEntry("排列图标(&A)", ID_WINDOW_ARRANGE),
      MenuEntry("全部关闭(&L)", ID_WINDOW_CLOSE_ALL)}},
    {"帮助(&H)",
     {MenuEntry("语法表", ID_SYNTAX_TABLE), MenuEntry("关于 TambloGUI(&A)...", ID_APP_ABOUT)}},
};

// The test compares this table as a whole, so order, separators and command numbers all count, and
// a changed item must be changed here too. With no script window open, the Edit, Run and Window
// popups are gone and Help keeps only About.
const QList<QPair<QString, QStringList>> kMainFrameMenu = {
    {"文件(&F)",
     {MenuEntry("新建(&N)\tCtrl+N", ID_FILE_NEW), MenuEntry("打开(&O)...\tCtrl+O", ID_FILE_OPEN),
      "-", MenuEntry("最近文件", ID_FILE_MRU_FILE1), "-", MenuEntry("退出(&X)", ID_APP_EXIT)}},
    {"查看(&V)",
     {MenuEntry("工具栏(&T)", ID_VIEW_TOOLBAR), MenuEntry("状态栏(&S)", ID_VIEW_STATUS_BAR)}},
    {"帮助(&H)", {MenuEntry("关于 TambloGUI(&A)...", ID_APP_ABOUT)}},
};

// Reads the menu bar afresh on each call, so one test can compare it before and after the frame
// swaps menus. The result has the same shape as the two tables above, which lets a single QCOMPARE
// cover popup titles, item order and command numbers.
QList<QPair<QString, QStringList>> ShownMenus(const CMainFrame* frame) {
  QList<QPair<QString, QStringList>> menus;
  for (const QAction* popup : frame->menuBar()->actions()) {
    menus.append({popup->text(), MenuItems(popup->menu())});
  }
  return menus;
}

// Runs a command through its QAction, the object that menus, toolbar and shortcuts share. QVERIFY2
// returns only from this helper: with an unknown command the failure is recorded and nothing is
// triggered, but the calling test goes on to its next line.
void Trigger(CMainFrame* frame, int command) {
  QAction* action = frame->commandAction(command);
  QVERIFY2(action, qPrintable(QString::number(command)));
  action->trigger();
}

// Gives null when the command has no button on the toolbar, because widgetForAction() then finds
// no widget and the cast passes the null on.
QToolButton* Button(CMainFrame* frame, int command) {
  return qobject_cast<QToolButton*>(
      frame->toolBar()->widgetForAction(frame->commandAction(command)));
}

// A file that can't be opened reads as an empty array, just like an empty file. The callers
// compare with non-empty contents, so a missing file still makes them fail.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the status bar's message pane shows: a prompt, else its idle text.
QString StatusText(const CMainFrame* frame) {
  // A temporary message takes precedence over the idle label, so it is looked at first.
  QString message = frame->statusBar()->currentMessage();
  if (!message.isEmpty()) {
    return message;
  }
  // The panes are found by object name, which is the decimal text of their id.
  const QLabel* idle = frame->statusBar()->findChild<QLabel*>(QString::number(AFX_IDS_IDLEMESSAGE));
  // Visibility matters for a command without a prompt. While the pointer is over its button,
  // currentMessage() is empty and the idle label has to be hidden for this to return an empty
  // string; a label still showing would give "就绪" and fail the Print row.
  return idle->isVisible() ? idle->text() : QString();
}

}  // namespace

// Drives a whole editor per test. Qt Test calls the private slots as tests, runs init() and
// cleanup() around each test and each data row, and takes the rows from the slot with the same
// name plus "_data". No test can rely on windows or documents left by another; what they share is
// app_ and frame_, set anew each time.
class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    app_ = StartEditor({QStringLiteral("-Automation")});
    frame_ = app_->mainFrame();
    // Key clicks reach shortcuts and menu mnemonics only in an active window, so no test may start
    // before the frame is active. If this fails, Qt Test skips the test body.
    QVERIFY(QTest::qWaitForWindowActive(frame_));
  }
  // Pending modal answers are dropped first, so that none is left for a dialog of the next test.
  // Once app_ is reset, frame_ must not be used until init() sets it again.
  void cleanup() {
    CancelModalAnswers();
    app_.reset();
  }

  void startsWithTamb1AndScriptMenu() {
    QCOMPARE(Captions(frame_), QStringList{"Tamb1"});
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI - Tamb1"));
    QCOMPARE(ShownMenus(frame_), kScriptMenu);
  }

  void lastWindowClosedShowsMainFrameMenuAndGrays() {
    Trigger(frame_, ID_FILE_CLOSE);  // on the untouched Tamb1: no prompt
    // Closing may finish only after further events have been handled, so the check is polled while
    // the event loop runs.
    QTRY_VERIFY(frame_->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(ShownMenus(frame_), kMainFrameMenu);
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI"));
    // Grayed: what needs a script window, and the recent-file placeholder.
    for (int command :
         {ID_FILE_SAVE, ID_FILE_PRINT, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_FIND,
          ID_EDIT_REPEAT, ID_EDIT_REPLACE, ID_EDIT_GOTO_LINE, ID_RUN_SCRIPT, ID_FILE_MRU_FILE1}) {
      QVERIFY2(!frame_->commandAction(command)->isEnabled(), qPrintable(QString::number(command)));
    }
    // The syntax table stays enabled although kMainFrameMenu has no item for it: its toolbar
    // button and its F1 shortcut work from the same action.
    for (int command : {ID_FILE_NEW, ID_FILE_OPEN, ID_APP_ABOUT, ID_APP_EXIT, ID_SYNTAX_TABLE,
                        ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
      QVERIFY2(frame_->commandAction(command)->isEnabled(), qPrintable(QString::number(command)));
    }
    QVERIFY(!Button(frame_, ID_FILE_SAVE)->isEnabled());
    QVERIFY(!Button(frame_, ID_RUN_SCRIPT)->isEnabled());
    QVERIFY(Button(frame_, ID_SYNTAX_TABLE)->isEnabled());
    QVERIFY(Button(frame_, ID_APP_ABOUT)->isEnabled());

    // Untitled numbers are not reused within a session: Tamb1 has been closed, yet the next
    // document is Tamb2. Opening it also brings back the script menu and the Save button.
    Trigger(frame_, ID_FILE_NEW);
    QCOMPARE(Captions(frame_), QStringList{"Tamb2"});
    QCOMPARE(ShownMenus(frame_), kScriptMenu);
    QVERIFY(Button(frame_, ID_FILE_SAVE)->isEnabled());
  }

  void editCommandsFollowTheView() {
    CTambloGUIView* view = frame_->activeView();
    QVERIFY(view);
    // A fresh view has nothing to undo and no selection, so all three start out grayed.
    for (int command : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY}) {
      QVERIFY(!frame_->commandAction(command)->isEnabled());
    }
    // Typing gives Undo something to work on but selects nothing, so Copy has to stay grayed until
    // selectAll().
    QTest::keyClicks(view, QStringLiteral("abc"));
    QVERIFY(frame_->commandAction(ID_EDIT_UNDO)->isEnabled());
    QVERIFY(!frame_->commandAction(ID_EDIT_COPY)->isEnabled());
    view->selectAll();
    QVERIFY(frame_->commandAction(ID_EDIT_CUT)->isEnabled());
    QVERIFY(frame_->commandAction(ID_EDIT_COPY)->isEnabled());
    // Cut empties the view and fills the clipboard, which the Paste check below depends on. The
    // state of Paste is not checked before this point.
    Trigger(frame_, ID_EDIT_CUT);
    QCOMPARE(view->toPlainText(), QString());
    QVERIFY(frame_->commandAction(ID_EDIT_PASTE)->isEnabled());
    Trigger(frame_, ID_EDIT_PASTE);
    QCOMPARE(view->toPlainText(), QStringLiteral("abc"));
  }

  // An empty string means that nothing may be shown, not that the check is skipped. Print expects
  // neither prompt nor tip, while Run and the syntax table have a prompt but no tip.
  void toolbarOrderAndPrompts_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("tip");
    QTest::newRow("New") << ID_FILE_NEW << "建立新文档"
                         << "新建";
    QTest::newRow("Open") << ID_FILE_OPEN << "打开一个现有文档"
                          << "打开";
    QTest::newRow("Save") << ID_FILE_SAVE << "保存活动文档"
                          << "保存";
    QTest::newRow("Print") << ID_FILE_PRINT << ""
                           << "";
    QTest::newRow("Cut") << ID_EDIT_CUT << "剪切被选对象并将其置于剪贴板上"
                         << "剪切";
    QTest::newRow("Copy") << ID_EDIT_COPY << "复制被选对象并将其置于剪贴板上"
                          << "复制";
    QTest::newRow("Paste") << ID_EDIT_PASTE << "插入剪贴板内容"
                           << "粘贴";
    QTest::newRow("Run") << ID_RUN_SCRIPT << "运行脚本"
                         << "";
    QTest::newRow("Syntax table") << ID_SYNTAX_TABLE << "语法表"
                                  << "";
    QTest::newRow("About") << ID_APP_ABOUT << "显示程序信息，版本号和版权"
                           << "关于";
  }

  void toolbarOrderAndPrompts() {
    QFETCH(int, command);
    QFETCH(QString, prompt);
    QFETCH(QString, tip);
    QToolButton* button = Button(frame_, command);
    QVERIFY(button);
    // actualSize() never returns more than the size asked for, but it returns less for a smaller
    // image and an empty size for a missing icon, so equality proves that the button has a picture
    // of at least 16x15.
    QCOMPARE(button->icon().actualSize(QSize(16, 15)), QSize(16, 15));

    // Fly-by prompt while the pointer is over the button, "就绪" again after; a
    // command without a prompt shows none.
    QEnterEvent enter(QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)),
                      button->mapToGlobal(QPointF(2, 2)));
    // sendEvent() delivers the event before it returns, so the prompt can be checked at once and
    // the real pointer position plays no part.
    QApplication::sendEvent(button, &enter);
    QCOMPARE(StatusText(frame_), prompt);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    // The idle text must come from the label and not from a temporary message with the same words,
    // hence the separate checks of message, label and combined text.
    QCOMPARE(frame_->statusBar()->currentMessage(), QString());
    QVERIFY(
        frame_->statusBar()->findChild<QLabel*>(QString::number(AFX_IDS_IDLEMESSAGE))->isVisible());
    QCOMPARE(StatusText(frame_), QStringLiteral("就绪"));

    // The tooltip belongs to the whole application, so one from elsewhere could be taken for this
    // button's. It is dismissed before the check and again after it.
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
    QToolTip::hideText();
  }

  // Each toolbar action carries its command number in data(), so the bar can be compared as a
  // plain list of numbers, separators included.
  void toolbarButtonsInOrderWithSeparators() {
    QList<int> order;  // 0 for a separator
    for (const QAction* action : frame_->toolBar()->actions()) {
      order.append(action->isSeparator() ? 0 : action->data().toInt());
    }
    QCOMPARE(order, (QList<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, 0,
                                ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_RUN_SCRIPT, 0,
                                ID_SYNTAX_TABLE, ID_APP_ABOUT}));
  }

  void toolbarImagesAreTenDistinctPictures() {
    QList<QImage> images;
    for (const QAction* action : frame_->toolBar()->actions()) {
      if (!action->isSeparator()) {
        images.append(action->icon().pixmap(QSize(16, 15)).toImage());
      }
    }
    // The toolbar has 13 actions, of which 3 are separators, which leaves 10 pictures.
    QCOMPARE(images.size(), 10);
    for (int i = 0; i < images.size(); ++i) {
      QCOMPARE(images[i].size(), QSize(16, 15));
      // The blank image takes the size and format of the picture under test, because images that
      // differ in either can compare unequal whatever their pixels are, and the check would then
      // prove nothing.
      QImage blank(images[i].size(), images[i].format());
      blank.fill(Qt::transparent);
      QVERIFY2(images[i] != blank, qPrintable(QString::number(i)));
      // Starting at i + 1 compares each pair once, 45 pairs for 10 images. The failure text names
      // the two indexes.
      for (int j = i + 1; j < images.size(); ++j) {
        QVERIFY2(images[i] != images[j], qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
      }
    }
  }

  void statusBarPanes() {
    QStatusBar* bar = frame_->statusBar();
    QLabel* message = bar->findChild<QLabel*>(QString::number(AFX_IDS_IDLEMESSAGE));
    QVERIFY(message);
    QCOMPARE(message->text(), QStringLiteral("就绪"));
    // x is the edge that the next pane has to lie beyond: first the right end of the message pane,
    // then the left end of the pane just checked.
    int x = message->geometry().right();
    for (int id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
      const QString name = QString::number(id);
      QLabel* pane = bar->findChild<QLabel*>(name);
      QVERIFY2(pane, qPrintable(name));
      QVERIFY2(pane->geometry().left() > x, qPrintable(name));  // in this order, left to right
      x = pane->geometry().left();
      // The offscreen platform tells nothing of the lock keys: the panes stay blank.
      QCOMPARE(pane->text(), QString());
    }
  }

  // Where a command has several keys, their order is part of the expectation. The pane commands on
  // F6 and Shift+F6 stand in neither menu table, so these rows are what covers them here.
  void acceleratorTable_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<QKeySequence>>("keys");
    using K = QKeySequence;
    QTest::newRow("New") << ID_FILE_NEW << QList<K>{K("Ctrl+N")};
    QTest::newRow("Open") << ID_FILE_OPEN << QList<K>{K("Ctrl+O")};
    QTest::newRow("Save") << ID_FILE_SAVE << QList<K>{K("Ctrl+S")};
    QTest::newRow("Undo") << ID_EDIT_UNDO << QList<K>{K("Ctrl+Z"), K("Alt+Backspace")};
    QTest::newRow("Cut") << ID_EDIT_CUT << QList<K>{K("Ctrl+X"), K("Shift+Del")};
    QTest::newRow("Copy") << ID_EDIT_COPY << QList<K>{K("Ctrl+C"), K("Ctrl+Ins")};
    QTest::newRow("Paste") << ID_EDIT_PASTE << QList<K>{K("Ctrl+V"), K("Shift+Ins")};
    QTest::newRow("Next pane") << ID_NEXT_PANE << QList<K>{K("F6")};
    QTest::newRow("Previous pane") << ID_PREV_PANE << QList<K>{K("Shift+F6")};
    QTest::newRow("Run") << ID_RUN_SCRIPT << QList<K>{K("F5")};
    QTest::newRow("Run in the editor") << ID_RUN_IN_EDITOR << QList<K>{K("Ctrl+F5")};
    QTest::newRow("Next problem") << ID_NEXT_PROBLEM << QList<K>{K("F8")};
    QTest::newRow("Previous problem") << ID_PREV_PROBLEM << QList<K>{K("Shift+F8")};
    QTest::newRow("Check's panel") << ID_SHOW_PROBLEMS << QList<K>{K("Ctrl+F8")};
    QTest::newRow("Find") << ID_EDIT_FIND << QList<K>{K("Ctrl+F")};
    QTest::newRow("Find next") << ID_EDIT_REPEAT << QList<K>{K("F3")};
    QTest::newRow("Find previous") << ID_EDIT_FIND_PREV << QList<K>{K("Shift+F3")};
    QTest::newRow("Replace") << ID_EDIT_REPLACE << QList<K>{K("Ctrl+H")};
    QTest::newRow("Go to") << ID_EDIT_GOTO_LINE << QList<K>{K("Ctrl+G")};
    QTest::newRow("Syntax table") << ID_SYNTAX_TABLE << QList<K>{K("F1")};
    QTest::newRow("Redo") << ID_EDIT_REDO << QList<K>{K("Ctrl+Y"), K("Ctrl+Shift+Z")};
    QTest::newRow("Zoom in") << ID_VIEW_ZOOM_IN << QList<K>{K("Ctrl++"), K("Ctrl+=")};
    QTest::newRow("Zoom out") << ID_VIEW_ZOOM_OUT << QList<K>{K("Ctrl+-")};
    QTest::newRow("Original size") << ID_VIEW_ZOOM_RESET << QList<K>{K("Ctrl+0")};
  }

  void acceleratorTable() {
    QFETCH(int, command);
    QFETCH(QList<QKeySequence>, keys);
    // shortcuts() is an ordered list whose first entry is the primary shortcut, the one a menu
    // shows. Swapping Ctrl+Z and Alt+Backspace, for example, would fail the Undo row.
    QCOMPARE(frame_->commandAction(command)->shortcuts(), keys);
  }

  void altMnemonicOpensThePopup() {
    QTest::keyClick(frame_->activeView(), Qt::Key_E, Qt::AltModifier);
    // Index 1 is the Edit popup of the script menu, whose title carries the E mnemonic. A popup
    // added before it would shift the index.
    QMenu* edit = frame_->menuBar()->actions().value(1)->menu();
    QTRY_VERIFY(edit->isVisible());
    QTest::keyClick(edit, Qt::Key_Escape);
    // The key must have gone to the menu alone and left no letter in the script.
    QCOMPARE(frame_->activeView()->toPlainText(), QString());
  }

  void ctrlNCreatesTheNextUntitledDocument() {
    // The key is sent to the text view and not to the frame, so this also shows that the shortcut
    // works while the user is typing in a script.
    QTest::keyClick(frame_->activeView(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Captions(frame_), (QStringList{"Tamb1", "Tamb2"}));
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI - Tamb2"));
  }

  // Placed as a classic MDI client places new windows: each one step right and down
  // from the one before, inside the client area, back to the top left after the last
  // step that fits.
  void newWindowsCascadeInsideTheArea() {
    const QWidget* viewport = frame_->mdiArea()->viewport();
    int wrapped = 0;
    // The loop ends at the first window that is back at the top left. The limit of 30 stops it if
    // that never happens, and the check of wrapped after the loop then fails.
    for (int i = 0; i < 30 && wrapped == 0; ++i) {
      QTest::keyClick(frame_->activeView(), Qt::Key_N, Qt::ControlModifier);
      const QList<QMdiSubWindow*> windows =
          frame_->mdiArea()->subWindowList(QMdiArea::CreationOrder);
      // Tamb1 was there before the loop and pass i adds one window, so after the first pass (i =
      // 0) there are 2.
      QCOMPARE(windows.size(), i + 2);
      QCOMPARE(windows.first()->geometry().topLeft(), QPoint(0, 0));
      // The step is measured from the second window and not fixed in the test, so it may vary with
      // the style or title bar height as long as it is the same right and down.
      const QPoint step = windows[1]->geometry().topLeft();
      QVERIFY(step.x() > 0);
      QCOMPARE(step.y(), step.x());
      // All windows are checked again on every pass, which also catches a new window that moves or
      // resizes an earlier one.
      for (int j = 0; j < windows.size(); ++j) {
        const QRect frame = windows[j]->frameGeometry();
        QVERIFY2(viewport->rect().contains(frame),
                 qPrintable(QStringLiteral("window %1 at %2,%3 %4x%5 outside %6x%7")
                                .arg(j)
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(viewport->width())
                                .arg(viewport->height())));
        QCOMPARE(windows[j]->size(), windows.first()->size());
        // The first window always sits at the top left, so only a later one there counts as a
        // wrap. Any other later window must lie exactly one step from its predecessor.
        if (j > 0 && windows[j]->pos() == QPoint(0, 0)) {
          wrapped = j;
        } else if (j > 0) {
          QCOMPARE(windows[j]->pos(), windows[j - 1]->pos() + step);
        }
      }
      // True in the pass with i = 4, when Tamb1 and five new windows are open.
      if (i + 2 == 6) {
        QCOMPARE(wrapped, 0);  // five new windows fit in one run of steps
      }
    }
    QVERIFY(wrapped > 0);
    // The last step before wrapping is the last one that fits.
    const QMdiSubWindow* last =
        frame_->mdiArea()->subWindowList(QMdiArea::CreationOrder)[wrapped - 1];
    const QPoint step = frame_->mdiArea()->subWindowList(QMdiArea::CreationOrder)[1]->pos();
    // If window 8 is the one that wrapped, window 7 was the last in the run; moved by one more
    // step it must stick out of the client area, otherwise the wrap came too early.
    QVERIFY(!viewport->rect().contains(last->frameGeometry().translated(step)));
  }

  void newWindowNumbersCaptions() {
    CTambloGUIView* first = frame_->activeView();
    Trigger(frame_, ID_WINDOW_NEW);
    // The ":1" and ":2" suffixes appear only while a document has more than one window. They go
    // again when the second one closes, as the last check shows.
    QCOMPARE(Captions(frame_), (QStringList{"Tamb1:1", "Tamb1:2"}));
    QVERIFY(frame_->activeView() != first);
    // The new window has a view of its own on the same document, not a copy of the document.
    QCOMPARE(frame_->activeView()->doc(), first->doc());
    frame_->mdiArea()->activeSubWindow()->close();
    QCOMPARE(Captions(frame_), QStringList{"Tamb1"});
  }

  void windowMenuListsTheOpenWindows() {
    Trigger(frame_, ID_WINDOW_NEW);
    Trigger(frame_, ID_FILE_NEW);
    // Index 4 is the Window popup, after File, Edit, View and Run. The title check on the next
    // line guards against a shifted index.
    QMenu* window = frame_->menuBar()->actions().value(4)->menu();
    QCOMPARE(window->title(), QStringLiteral("窗口(&W)"));
    // The window list is filled in when the popup is about to show. Emitting the signal does that
    // without opening the menu.
    emit window->aboutToShow();
    const QStringList items = MenuItems(window);
    // The first five items are the fixed commands of kScriptMenu. The open windows follow after a
    // separator, with command numbers counting up from AFX_IDM_FIRST_MDICHILD.
    QCOMPARE(items.mid(5), (QStringList{"-", MenuEntry("&1 Tamb1:1", AFX_IDM_FIRST_MDICHILD),
                                        MenuEntry("&2 Tamb1:2", AFX_IDM_FIRST_MDICHILD + 1),
                                        MenuEntry("&3 Tamb2", AFX_IDM_FIRST_MDICHILD + 2)}));
    // Items 0 to 4 are the fixed commands and 5 is the separator, so 6 is Tamb1:1 and 8 is Tamb2,
    // the window created last and therefore active.
    QAction* first = window->actions().at(6);
    QVERIFY(!first->isChecked());
    QVERIFY(window->actions().at(8)->isChecked());  // the active one
    first->trigger();
    QCOMPARE(ShownTitle(frame_->mdiArea()->activeSubWindow()), QStringLiteral("Tamb1:1"));
    emit window->aboutToShow();  // rebuilt, not appended to
    // 5 commands, 1 separator and 3 windows make 9. A list that was appended to would be longer.
    QCOMPARE(MenuItems(window).size(), 9);
  }

  void windowArrangements() {
    Trigger(frame_, ID_FILE_NEW);
    Trigger(frame_, ID_FILE_NEW);
    const QList<QMdiSubWindow*> windows = frame_->mdiArea()->subWindowList();
    Trigger(frame_, ID_WINDOW_TILE_HORZ);  // tile: side by side, no overlap
    for (int i = 0; i < windows.size(); ++i) {
      for (int j = i + 1; j < windows.size(); ++j) {
        QVERIFY(!windows[i]->geometry().intersects(windows[j]->geometry()));
      }
    }
    Trigger(frame_, ID_WINDOW_CASCADE);  // cascade: each one further down and right
    // Stacking order runs from the bottom window to the top one, so each entry has to lie lower on
    // the screen than the one before it.
    QList<QMdiSubWindow*> stacked = frame_->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (int i = 1; i < stacked.size(); ++i) {
      QVERIFY(stacked[i]->y() > stacked[i - 1]->y());
    }
    windows[0]->showMinimized();
    windows[1]->showMinimized();
    Trigger(frame_, ID_WINDOW_ARRANGE);  // arrange icons: along the bottom
    const int bottom = frame_->mdiArea()->viewport()->height();
    // QRect::bottom() is top + height - 1, the last row inside the rectangle, so 1 is added before
    // comparing it with the viewport height.
    QCOMPARE(windows[0]->geometry().bottom() + 1, bottom);
    QCOMPARE(windows[1]->geometry().bottom() + 1, bottom);
    QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));
  }

  void viewMenuTogglesBars() {
    QVERIFY(frame_->toolBar()->isVisible());
    QVERIFY(frame_->commandAction(ID_VIEW_TOOLBAR)->isChecked());
    // Each trigger flips the bar and the check mark together. Triggering both commands a second
    // time has to bring both bars back.
    Trigger(frame_, ID_VIEW_TOOLBAR);
    QVERIFY(!frame_->toolBar()->isVisible());
    QVERIFY(!frame_->commandAction(ID_VIEW_TOOLBAR)->isChecked());
    Trigger(frame_, ID_VIEW_STATUS_BAR);
    QVERIFY(!frame_->statusBar()->isVisible());
    QVERIFY(!frame_->commandAction(ID_VIEW_STATUS_BAR)->isChecked());
    Trigger(frame_, ID_VIEW_TOOLBAR);
    Trigger(frame_, ID_VIEW_STATUS_BAR);
    QVERIFY(frame_->toolBar()->isVisible());
    QVERIFY(frame_->statusBar()->isVisible());
  }

  void droppedFilesOpen() {
    const QString first = WriteScript("first.tmb", "one");
    const QString second = WriteScript("second.tmb", "two");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    // Dropped on the script window: it must not paste the names as text.
    QWidget* target = frame_->activeView()->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // In a real drag, a target that does not accept the enter event gets no drop, so acceptance is
    // checked as well as the result.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The untouched Tamb1 stays open, the files open in the order of the URL list, and the last
    // one becomes the active window.
    QCOMPARE(Captions(frame_), (QStringList{"Tamb1", "first.tmb", "second.tmb"}));
    QCOMPARE(frame_->activeView()->toPlainText(), QStringLiteral("two"));
  }

  // A file manager that proposes a move must be told a copy, or it deletes the file.
  void droppedFilesAreTakenAsCopies_data() {
    QTest::addColumn<bool>("onView");
    QTest::newRow("main window") << false;
    QTest::newRow("script window") << true;
  }
  void droppedFilesAreTakenAsCopies() {
    QFETCH(bool, onView);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(WriteScript("moved.tmb", "m"))});
    QWidget* target = onView ? frame_->activeView()->viewport() : static_cast<QWidget*>(frame_);
    // Shift makes the proposal a move, as a file manager proposes one.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    // Checks the setup itself: if Shift did not make this a move proposal, the copy checks below
    // would pass without testing anything.
    QCOMPARE(enter.proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    // dropAction() is what the drag source is told. Enter, move and drop events each carry their
    // own value, so the change to a copy is checked on all three.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(QPoint(6, 6), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &move);
    QCOMPARE(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(6, 6), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(Captions(frame_), (QStringList{"Tamb1", "moved.tmb"}));
    // A source that offers only a move gets no drop at all.
    QDragEnterEvent moveOnly(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as refused, so that isAccepted() afterwards can be true only if a handler
    // accepted it.
    moveOnly.setAccepted(false);
    QApplication::sendEvent(frame_, &moveOnly);
    QVERIFY(!moveOnly.isAccepted());
  }

  void saveAllSavesEveryModifiedDocument() {
    const QString first = WriteScript("first.tmb", "one");
    const QString second = WriteScript("second.tmb", "two");
    const QString untouched = WriteScript("untouched.tmb", "three\r\n");
    for (const QString& path : {first, second, untouched}) {
      QVERIFY(frame_->OpenDocumentFile(path));
      if (path != untouched) {
        // The cursor goes to the end so that the typed "+" is appended, giving "one+" and "two+"
        // in the files.
        frame_->activeView()->moveCursor(QTextCursor::End);
        QTest::keyClicks(frame_->activeView(), QStringLiteral("+"));
      }
    }
    // Saved, an unmodified document would ask for a name now.
    QFile::remove(untouched);
    bool asked = false;
    // Catches any dialog that Save All might open and closes it, so that an unexpected prompt
    // shows up as a failed check and does not leave the test waiting.
    OnNextModal([&asked](QWidget* dialog) {
      asked = true;
      dialog->close();
    });
    Trigger(frame_, ID_FILE_SAVE_ALL);
    QVERIFY(!asked);
    QCOMPARE(ReadFile(first), QByteArray("one+"));
    QCOMPARE(ReadFile(second), QByteArray("two+"));
    // The deleted file must not come back: writing an unmodified document would have created it
    // again.
    QVERIFY(!QFile::exists(untouched));
    for (const QMdiSubWindow* window : frame_->mdiArea()->subWindowList()) {
      QVERIFY(!qobject_cast<const CChildFrame*>(window)->doc()->isModified());
    }
    // No dialog came, so the answer is still pending. It holds a reference to the local variable
    // asked and must be dropped before this function returns.
    CancelModalAnswers();
  }

  void closeAllAsksForEachModifiedDocument() {
    QVERIFY(frame_->OpenDocumentFile(WriteScript("first.tmb", "one")));
    QTest::keyClicks(frame_->activeView(), QStringLiteral("+"));
    Trigger(frame_, ID_WINDOW_NEW);  // two windows of one document: one prompt
    QStringList prompts;
    // Each prompt's text is recorded before No is clicked, so the list compared below shows both
    // how many prompts came and which file they named.
    OnNextModal([&prompts](QWidget* prompt) {
      prompts.append(qobject_cast<QMessageBox*>(prompt)->text());
      qobject_cast<QMessageBox*>(prompt)->button(QMessageBox::No)->click();
    });
    Trigger(frame_, ID_WINDOW_CLOSE_ALL);
    QTRY_VERIFY(frame_->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(prompts, QStringList{QStringLiteral("将改动保存到 first.tmb？")});
    // Answering No discards the typed "+", so the file on disk keeps its old contents.
    QCOMPARE(ReadFile(TestHome() + QStringLiteral("/files/first.tmb")), QByteArray("one"));
  }

  void openingAnOpenFileActivatesIt() {
    const QString path = WriteScript("again.tmb", "x");
    QVERIFY(frame_->OpenDocumentFile(path));
    // Another document has to be active first, otherwise the second open could not be seen to
    // switch windows.
    Trigger(frame_, ID_FILE_NEW);
    QCOMPARE(frame_->activeView()->doc()->title(), QStringLiteral("Tamb2"));
    QVERIFY(frame_->OpenDocumentFile(path));
    // The file appears once and in its old place, so the second open reused the existing window.
    QCOMPARE(Captions(frame_), (QStringList{"Tamb1", "again.tmb", "Tamb2"}));
    QCOMPARE(frame_->activeView()->doc()->title(), QStringLiteral("again.tmb"));
  }

  void exitCancelledKeepsTheWindows() {
    QTest::keyClicks(frame_->activeView(), QStringLiteral("changed"));
    // Escape cancels the save prompt, which has to cancel the exit as well. The answer is set up
    // before the command because the prompt appears while the command runs.
    OnNextModal([](QWidget* prompt) { QTest::keyClick(prompt, Qt::Key_Escape); });
    Trigger(frame_, ID_APP_EXIT);
    QVERIFY(frame_->isVisible());
    QCOMPARE(Captions(frame_), QStringList{"Tamb1*"});  // still unsaved
  }

  void exitWithoutChangesClosesEverything() {
    // The untouched Tamb1 needs no saving, so no answer to a prompt is prepared here.
    Trigger(frame_, ID_APP_EXIT);
    QVERIFY(!frame_->isVisible());
  }

 private:
  // app_ owns the running editor, while frame_ is only a borrowed pointer obtained from it in
  // init().
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
};

// Generates main() with the application object that the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(FrameTest)
#include "editor_frame_test.moc"
