// The main frame driven through its real widgets: menus of both states, graying,
// toolbar, status bar, accelerators, window commands, drops and exit.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "app.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "view.h"

namespace {

// Menu 129 as the user sees it: popup title, then "text=command" per item.
const QList<QPair<QString, QStringList>> kScriptMenu = {
    {"文件(&F)",
     {"新建(&N)\tCtrl+N=57600", "打开(&O)...\tCtrl+O=57601", "关闭(&C)=57602",
      "保存(&S)\tCtrl+S=57603", "另存为(&A)...=57604", "-", "最近文件=57616", "-",
      "退出(&X)=57665"}},
    {"编辑(&E)",
     {"撤消(&U)\tCtrl+Z=57643", "-", "剪切(&T)\tCtrl+X=57635", "复制(&C)\tCtrl+C=57634",
      "粘贴(&P)\tCtrl+V=57637"}},
    {"查看(&V)", {"工具栏(&T)=59392", "状态栏(&S)=59393"}},
    {"运行", {"运行=32771"}},
    {"窗口(&W)", {"新建窗口(&N)=57648", "层叠(&C)=57650", "平铺(&T)=57651", "排列图标(&A)=57649"}},
    {"帮助(&H)", {"语法表=32773", "关于 TambloGUI(&A)...=57664"}},
};

const QList<QPair<QString, QStringList>> kMainFrameMenu = {
    {"文件(&F)",
     {"新建(&N)\tCtrl+N=57600", "打开(&O)...\tCtrl+O=57601", "-", "最近文件=57616", "-",
      "退出(&X)=57665"}},
    {"查看(&V)", {"工具栏(&T)=59392", "状态栏(&S)=59393"}},
    {"帮助(&H)", {"关于 TambloGUI(&A)...=57664"}},
};

QList<QPair<QString, QStringList>> ShownMenus(const CMainFrame* frame) {
  QList<QPair<QString, QStringList>> menus;
  for (const QAction* popup : frame->menuBar()->actions()) {
    menus.append({popup->text(), MenuItems(popup->menu())});
  }
  return menus;
}

void Trigger(CMainFrame* frame, int command) {
  QAction* action = frame->commandAction(command);
  QVERIFY2(action, qPrintable(QString::number(command)));
  action->trigger();
}

QToolButton* Button(CMainFrame* frame, int command) {
  return qobject_cast<QToolButton*>(
      frame->toolBar()->widgetForAction(frame->commandAction(command)));
}

QStringList Captions(const CMainFrame* frame) {
  QStringList captions;
  for (const QMdiSubWindow* window : frame->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
    captions.append(window->windowTitle());
  }
  return captions;
}

// What the status bar's message pane shows: a prompt, else its idle text.
QString StatusText(const CMainFrame* frame) {
  const QString message = frame->statusBar()->currentMessage();
  if (!message.isEmpty()) {
    return message;
  }
  const QLabel* idle = frame->statusBar()->findChild<QLabel*>("57345");
  return idle->isVisible() ? idle->text() : QString();
}

}  // namespace

class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    app_ = StartEditor({QStringLiteral("-Automation")});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
  }
  void cleanup() { app_.reset(); }

  void startsWithTamb1AndScriptMenu() {
    QCOMPARE(Captions(frame_), QStringList{"Tamb1"});
    QCOMPARE(frame_->windowTitle(), QStringLiteral("TambloGUI - Tamb1"));
    QCOMPARE(ShownMenus(frame_), kScriptMenu);
  }

  void lastWindowClosedShowsMainFrameMenuAndGrays() {
    Trigger(frame_, 57602);  // File Close on the untouched Tamb1: no prompt
    QTRY_VERIFY(frame_->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(ShownMenus(frame_), kMainFrameMenu);
    QCOMPARE(frame_->windowTitle(), QStringLiteral("TambloGUI"));
    // Grayed: what needs a script window, and the recent-file placeholder.
    for (int command : {57603, 57607, 57635, 57634, 57637, 32771, 57616}) {
      QVERIFY2(!frame_->commandAction(command)->isEnabled(), qPrintable(QString::number(command)));
    }
    for (int command : {57600, 57601, 57664, 57665, 32773, 59392, 59393}) {
      QVERIFY2(frame_->commandAction(command)->isEnabled(), qPrintable(QString::number(command)));
    }
    QVERIFY(!Button(frame_, 57603)->isEnabled());
    QVERIFY(!Button(frame_, 32771)->isEnabled());
    QVERIFY(Button(frame_, 32773)->isEnabled());
    QVERIFY(Button(frame_, 57664)->isEnabled());

    Trigger(frame_, 57600);
    QCOMPARE(Captions(frame_), QStringList{"Tamb2"});
    QCOMPARE(ShownMenus(frame_), kScriptMenu);
    QVERIFY(Button(frame_, 57603)->isEnabled());
  }

  void editCommandsFollowTheView() {
    CTambloGUIView* view = frame_->activeView();
    QVERIFY(view);
    for (int command : {57643, 57635, 57634}) {
      QVERIFY(!frame_->commandAction(command)->isEnabled());
    }
    QTest::keyClicks(view, QStringLiteral("abc"));
    QVERIFY(frame_->commandAction(57643)->isEnabled());
    QVERIFY(!frame_->commandAction(57634)->isEnabled());
    view->selectAll();
    QVERIFY(frame_->commandAction(57635)->isEnabled());
    QVERIFY(frame_->commandAction(57634)->isEnabled());
    Trigger(frame_, 57635);
    QCOMPARE(view->toPlainText(), QString());
    QVERIFY(frame_->commandAction(57637)->isEnabled());
    Trigger(frame_, 57637);
    QCOMPARE(view->toPlainText(), QStringLiteral("abc"));
  }

  void toolbarOrderAndPrompts_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("tip");
    QTest::newRow("New") << 57600 << "建立新文档"
                         << "新建";
    QTest::newRow("Open") << 57601 << "打开一个现有文档"
                          << "打开";
    QTest::newRow("Save") << 57603 << "保存活动文档"
                          << "保存";
    QTest::newRow("Print") << 57607 << ""
                           << "";
    QTest::newRow("Cut") << 57635 << "剪切被选对象并将其置于剪贴板上"
                         << "剪切";
    QTest::newRow("Copy") << 57634 << "复制被选对象并将其置于剪贴板上"
                          << "复制";
    QTest::newRow("Paste") << 57637 << "插入剪贴板内容"
                           << "粘贴";
    QTest::newRow("Run") << 32771 << "运行脚本"
                         << "";
    QTest::newRow("Syntax table") << 32773 << "语法表"
                                  << "";
    QTest::newRow("About") << 57664 << "显示程序信息，版本号和版权"
                           << "关于";
  }

  void toolbarOrderAndPrompts() {
    QFETCH(int, command);
    QFETCH(QString, prompt);
    QFETCH(QString, tip);
    QToolButton* button = Button(frame_, command);
    QVERIFY(button);
    QCOMPARE(button->icon().actualSize(QSize(16, 15)), QSize(16, 15));

    // Fly-by prompt while the pointer is over the button, "就绪" again after; a
    // command without a prompt shows none.
    QEnterEvent enter(QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)),
                      button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    QCOMPARE(StatusText(frame_), prompt);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QCOMPARE(frame_->statusBar()->currentMessage(), QString());
    QVERIFY(frame_->statusBar()->findChild<QLabel*>("57345")->isVisible());
    QCOMPARE(StatusText(frame_), QStringLiteral("就绪"));

    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
    QToolTip::hideText();
  }

  void toolbarButtonsInOrderWithSeparators() {
    QStringList order;
    for (const QAction* action : frame_->toolBar()->actions()) {
      order.append(action->isSeparator() ? QStringLiteral("|")
                                         : QString::number(action->data().toInt()));
    }
    QCOMPARE(
        order,
        QString("57600 57601 57603 57607 | 57635 57634 57637 | 32771 | 32773 57664").split(' '));
  }

  void toolbarImagesAreTenDistinctPictures() {
    QList<QImage> images;
    for (const QAction* action : frame_->toolBar()->actions()) {
      if (!action->isSeparator()) {
        images.append(action->icon().pixmap(QSize(16, 15)).toImage());
      }
    }
    QCOMPARE(images.size(), 10);
    for (int i = 0; i < images.size(); ++i) {
      QCOMPARE(images[i].size(), QSize(16, 15));
      QImage blank(images[i].size(), images[i].format());
      blank.fill(Qt::transparent);
      QVERIFY2(images[i] != blank, qPrintable(QString::number(i)));
      for (int j = i + 1; j < images.size(); ++j) {
        QVERIFY2(images[i] != images[j], qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
      }
    }
  }

  void statusBarPanes() {
    QStatusBar* bar = frame_->statusBar();
    QLabel* message = bar->findChild<QLabel*>("57345");
    QVERIFY(message);
    QCOMPARE(message->text(), QStringLiteral("就绪"));
    int x = message->geometry().right();
    for (const char* name : {"59137", "59138", "59139"}) {
      QLabel* pane = bar->findChild<QLabel*>(name);
      QVERIFY2(pane, name);
      QVERIFY2(pane->geometry().left() > x, name);  // in this order, left to right
      x = pane->geometry().left();
      // The offscreen platform tells nothing of the lock keys: the panes stay blank.
      QCOMPARE(pane->text(), QString());
    }
  }

  void acceleratorTable_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<QKeySequence>>("keys");
    using K = QKeySequence;
    QTest::newRow("New") << 57600 << QList<K>{K("Ctrl+N")};
    QTest::newRow("Open") << 57601 << QList<K>{K("Ctrl+O")};
    QTest::newRow("Save") << 57603 << QList<K>{K("Ctrl+S")};
    QTest::newRow("Undo") << 57643 << QList<K>{K("Ctrl+Z"), K("Alt+Backspace")};
    QTest::newRow("Cut") << 57635 << QList<K>{K("Ctrl+X"), K("Shift+Del")};
    QTest::newRow("Copy") << 57634 << QList<K>{K("Ctrl+C"), K("Ctrl+Ins")};
    QTest::newRow("Paste") << 57637 << QList<K>{K("Ctrl+V"), K("Shift+Ins")};
    QTest::newRow("Next pane") << 57680 << QList<K>{K("F6")};
    QTest::newRow("Previous pane") << 57681 << QList<K>{K("Shift+F6")};
    QTest::newRow("Run") << 32771 << QList<K>{};
    QTest::newRow("Syntax table") << 32773 << QList<K>{};
  }

  void acceleratorTable() {
    QFETCH(int, command);
    QFETCH(QList<QKeySequence>, keys);
    QCOMPARE(frame_->commandAction(command)->shortcuts(), keys);
  }

  void altMnemonicOpensThePopup() {
    QTest::keyClick(frame_->activeView(), Qt::Key_E, Qt::AltModifier);
    QMenu* edit = frame_->menuBar()->actions().value(1)->menu();
    QTRY_VERIFY(edit->isVisible());
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(frame_->activeView()->toPlainText(), QString());
  }

  void ctrlNCreatesTheNextUntitledDocument() {
    QTest::keyClick(frame_->activeView(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Captions(frame_), (QStringList{"Tamb1", "Tamb2"}));
    QCOMPARE(frame_->windowTitle(), QStringLiteral("TambloGUI - Tamb2"));
  }

  // Placed as a classic MDI client places new windows: each one step right and down
  // from the one before, inside the client area, back to the top left after the last
  // step that fits.
  void newWindowsCascadeInsideTheArea() {
    const QWidget* viewport = frame_->mdiArea()->viewport();
    int wrapped = 0;
    for (int i = 0; i < 30 && wrapped == 0; ++i) {
      QTest::keyClick(frame_->activeView(), Qt::Key_N, Qt::ControlModifier);
      const QList<QMdiSubWindow*> windows =
          frame_->mdiArea()->subWindowList(QMdiArea::CreationOrder);
      QCOMPARE(windows.size(), i + 2);
      QCOMPARE(windows.first()->geometry().topLeft(), QPoint(0, 0));
      const QPoint step = windows[1]->geometry().topLeft();
      QVERIFY(step.x() > 0);
      QCOMPARE(step.y(), step.x());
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
        if (j > 0 && windows[j]->pos() == QPoint(0, 0)) {
          wrapped = j;
        } else if (j > 0) {
          QCOMPARE(windows[j]->pos(), windows[j - 1]->pos() + step);
        }
      }
      if (i + 2 == 6) {
        QCOMPARE(wrapped, 0);  // five new windows fit in one run of steps
      }
    }
    QVERIFY(wrapped > 0);
    // The last step before wrapping is the last one that fits.
    const QMdiSubWindow* last =
        frame_->mdiArea()->subWindowList(QMdiArea::CreationOrder)[wrapped - 1];
    const QPoint step = frame_->mdiArea()->subWindowList(QMdiArea::CreationOrder)[1]->pos();
    QVERIFY(!viewport->rect().contains(last->frameGeometry().translated(step)));
  }

  void newWindowNumbersCaptions() {
    CTambloGUIView* first = frame_->activeView();
    Trigger(frame_, 57648);
    QCOMPARE(Captions(frame_), (QStringList{"Tamb1:1", "Tamb1:2"}));
    QVERIFY(frame_->activeView() != first);
    QCOMPARE(frame_->activeView()->doc(), first->doc());
    frame_->mdiArea()->activeSubWindow()->close();
    QCOMPARE(Captions(frame_), QStringList{"Tamb1"});
  }

  void windowMenuListsTheOpenWindows() {
    Trigger(frame_, 57648);
    Trigger(frame_, 57600);
    QMenu* window = frame_->menuBar()->actions().value(4)->menu();
    QCOMPARE(window->title(), QStringLiteral("窗口(&W)"));
    emit window->aboutToShow();
    const QStringList items = MenuItems(window);
    QCOMPARE(items.mid(4),
             (QStringList{"-", "&1 Tamb1:1=65280", "&2 Tamb1:2=65281", "&3 Tamb2=65282"}));
    QAction* first = window->actions().at(5);
    QVERIFY(!first->isChecked());
    QVERIFY(window->actions().at(7)->isChecked());  // the active one
    first->trigger();
    QCOMPARE(frame_->mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Tamb1:1"));
    emit window->aboutToShow();  // rebuilt, not appended to
    QCOMPARE(MenuItems(window).size(), 8);
  }

  void windowArrangements() {
    Trigger(frame_, 57600);
    Trigger(frame_, 57600);
    const QList<QMdiSubWindow*> windows = frame_->mdiArea()->subWindowList();
    Trigger(frame_, 57651);  // tile: side by side, no overlap
    for (int i = 0; i < windows.size(); ++i) {
      for (int j = i + 1; j < windows.size(); ++j) {
        QVERIFY(!windows[i]->geometry().intersects(windows[j]->geometry()));
      }
    }
    Trigger(frame_, 57650);  // cascade: each one further down and right
    QList<QMdiSubWindow*> stacked = frame_->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (int i = 1; i < stacked.size(); ++i) {
      QVERIFY(stacked[i]->y() > stacked[i - 1]->y());
    }
    windows[0]->showMinimized();
    windows[1]->showMinimized();
    Trigger(frame_, 57649);  // arrange icons: along the bottom
    const int bottom = frame_->mdiArea()->viewport()->height();
    QCOMPARE(windows[0]->geometry().bottom() + 1, bottom);
    QCOMPARE(windows[1]->geometry().bottom() + 1, bottom);
    QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));
  }

  void viewMenuTogglesBars() {
    QVERIFY(frame_->toolBar()->isVisible());
    QVERIFY(frame_->commandAction(59392)->isChecked());
    Trigger(frame_, 59392);
    QVERIFY(!frame_->toolBar()->isVisible());
    QVERIFY(!frame_->commandAction(59392)->isChecked());
    Trigger(frame_, 59393);
    QVERIFY(!frame_->statusBar()->isVisible());
    QVERIFY(!frame_->commandAction(59393)->isChecked());
    Trigger(frame_, 59392);
    Trigger(frame_, 59393);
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
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(Captions(frame_), (QStringList{"Tamb1", "first.tmb", "second.tmb"}));
    QCOMPARE(frame_->activeView()->toPlainText(), QStringLiteral("two"));
  }

  void openingAnOpenFileActivatesIt() {
    const QString path = WriteScript("again.tmb", "x");
    QVERIFY(frame_->OpenDocumentFile(path));
    Trigger(frame_, 57600);
    QCOMPARE(frame_->activeView()->doc()->title(), QStringLiteral("Tamb2"));
    QVERIFY(frame_->OpenDocumentFile(path));
    QCOMPARE(Captions(frame_), (QStringList{"Tamb1", "again.tmb", "Tamb2"}));
    QCOMPARE(frame_->activeView()->doc()->title(), QStringLiteral("again.tmb"));
  }

  void exitCancelledKeepsTheWindows() {
    QTest::keyClicks(frame_->activeView(), QStringLiteral("changed"));
    OnNextModal([](QWidget* prompt) { QTest::keyClick(prompt, Qt::Key_Escape); });
    Trigger(frame_, 57665);
    QVERIFY(frame_->isVisible());
    QCOMPARE(Captions(frame_), QStringList{"Tamb1"});
  }

  void exitWithoutChangesClosesEverything() {
    Trigger(frame_, 57665);
    QVERIFY(!frame_->isVisible());
  }

 private:
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
};

QTEST_MAIN(FrameTest)
#include "editor_frame_test.moc"
