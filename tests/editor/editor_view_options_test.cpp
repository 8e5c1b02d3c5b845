// The View menu's zoom, wrapping, blanks and tabbed windows, Redo, reopening a script
// in another encoding, and the main window's title over a maximised script window.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QWheelEvent>
#include <QtTest>

#include "app.h"
#include "child_frame.h"
#include "commands.h"
#include "dialog_answers.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "script_files.h"
#include "view.h"

// Each test gets emptied user directories and an editor of its own, started without a file, so it
// begins with one untitled script window, Tamb1. The tests drive the editor through its command
// actions and key events, then read the result from the view, the titles or the status bar.
class ViewOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Must come before the start: options that an earlier test switched are remembered on disk and
    // would change the defaults checked below.
    ResetUserDirs();
    start({});
  }
  void cleanup() { app_.reset(); }

  void redoTakesBackTheUndo() {
    CTambloGUIView* view = frame_->activeView();
    typeText(view, QStringLiteral("abc"));
    QAction* redo = frame_->commandAction(ID_EDIT_REDO);
    QVERIFY(!redo->isEnabled());
    // One undo has to take back all three letters, as the view is expected to be empty after it.
    frame_->commandAction(ID_EDIT_UNDO)->trigger();
    QCOMPARE(view->toPlainText(), QString());
    QVERIFY(redo->isEnabled());
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(view->toPlainText(), QStringLiteral("abc"));
    // Undone once more, so that the second shortcut, Ctrl+Shift+Z, has something to redo as well.
    frame_->commandAction(ID_EDIT_UNDO)->trigger();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->toPlainText(), QStringLiteral("abc"));
  }

  void zoomsByKeysAndWheel() {
    CTambloGUIView* view = frame_->activeView();
    const int original = view->font().pointSize();
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(view->font().pointSize(), original + 1);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    // Two steps down from original + 1 give original - 1, which shows that zooming also goes below
    // the starting size.
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(view->font().pointSize(), original - 1);
    // An angle delta of 240 is two wheel notches of 120 each, so the size goes from original - 1
    // to original + 1.
    QWheelEvent up(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), {}, {0, 240}, Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport, the widget over which a scroll area receives its wheel events.
    QApplication::sendEvent(view->viewport(), &up);
    QCOMPARE(view->font().pointSize(), original + 1);
    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(view->font().pointSize(), original);
  }

  // Both toggles hold for every script window, new ones too.
  void wrappingAndBlanksToggle() {
    CTambloGUIView* view = frame_->activeView();
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!(view->document()->defaultTextOption().flags() & QTextOption::ShowTabsAndSpaces));
    frame_->commandAction(ID_VIEW_WORD_WRAP)->trigger();
    frame_->commandAction(ID_VIEW_SHOW_BLANKS)->trigger();
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(view->document()->defaultTextOption().flags() & QTextOption::ShowTabsAndSpaces);
    // Opened after both toggles, so this window can have the settings only by taking them over
    // when it is made.
    frame_->commandAction(ID_FILE_NEW)->trigger();
    CTambloGUIView* other = frame_->activeView();
    // Without this, the checks below could pass by looking at the first view again.
    QVERIFY(other != view);
    QCOMPARE(other->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(other->document()->defaultTextOption().flags() & QTextOption::ShowTabsAndSpaces);
    // Triggered while the new window is active, yet the first one has to follow too.
    frame_->commandAction(ID_VIEW_WORD_WRAP)->trigger();
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(other->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  }

  // The windows as tabs, remembered for the next start.
  void tabbedViewIsRemembered() {
    QCOMPARE(frame_->mdiArea()->viewMode(), QMdiArea::SubWindowView);
    frame_->commandAction(ID_VIEW_TABBED)->trigger();
    QCOMPARE(frame_->mdiArea()->viewMode(), QMdiArea::TabbedView);
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI - Tamb1"));  // the tab is no title
    // The first editor is gone before the second starts, and the user directories are not reset in
    // between, so the tabbed mode can only come from what was stored there.
    app_.reset();
    start({});
    QCOMPARE(frame_->mdiArea()->viewMode(), QMdiArea::TabbedView);
    QVERIFY(frame_->commandAction(ID_VIEW_TABBED)->isChecked());
    frame_->commandAction(ID_VIEW_TABBED)->trigger();
    QCOMPARE(frame_->mdiArea()->viewMode(), QMdiArea::SubWindowView);
  }

  void maximisedWindowTitleIsNotDoubled() {
    QMdiSubWindow* window = frame_->mdiArea()->activeSubWindow();
    window->showMaximized();
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI - [Tamb1]"));
    typeText(frame_->activeView(), QStringLiteral("x"));
    // The star for unsaved changes stands inside the brackets of a maximised window, and stays
    // when the window is restored and the brackets go.
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI - [Tamb1*]"));
    window->showNormal();
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI - Tamb1*"));
  }

  // A file with two stray bytes reads as GB18030 and says so; read again as UTF-8 the
  // bytes show as U+FFFD, and the file is written back unchanged while unedited.
  void reopensInAnotherEncoding() {
    // The first six high bytes are 中文 in UTF-8. The last two, B0 and A1, are continuation bytes
    // with no lead byte before them, which makes the whole file invalid as UTF-8.
    const QByteArray bytes("echo \xE4\xB8\xAD\xE6\x96\x87 \xB0\xA1\n");
    const QString path = WriteScript(QStringLiteral("stray.tmb"), bytes);
    QVERIFY(frame_->OpenDocumentFile(path));
    // Kept across the reopenings below: they load the file into this same document, not into a new
    // one.
    CTambloGUIDoc* doc = frame_->activeView()->doc();
    QCOMPARE(doc->format().encoding, ScriptEncoding::Gb18030);
    QCOMPARE(frame_->statusBar()->currentMessage(),
             QStringLiteral("stray.tmb 不是有效的 UTF-8 文本，已按 GB18030 读取。"));

    frame_->commandAction(ID_FILE_REOPEN_UTF8)->trigger();
    QCOMPARE(doc->format().encoding, ScriptEncoding::Utf8);
    QCOMPARE(frame_->activeView()->toPlainText(), QStringLiteral("echo 中文 \uFFFD\uFFFD\n"));
    QCOMPARE(
        frame_->statusBar()->currentMessage(),
        QStringLiteral("已按 UTF-8 重新打开 stray.tmb；无法按此编码读取的字节显示为 \uFFFD。"));
    QVERIFY(!doc->isModified());
    // Encoding the shown text would not do, as each U+FFFD would become the three bytes EF BF BD;
    // the two original bytes have to come back.
    QCOMPARE(doc->bytesToWrite(), bytes);

    // Edited, it asks before the edit is dropped.
    typeText(frame_->activeView(), QStringLiteral("x"));
    {
      DialogAnswers answers{DialogAnswers::click(QMessageBox::No)};
      frame_->commandAction(ID_FILE_REOPEN_GB18030)->trigger();
      // Checked without waiting, as the question is asked and answered before trigger() returns.
      QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
      QCOMPARE(answers.messages(),
               QStringList{QStringLiteral("重新打开 stray.tmb 将放弃所做的改动。\n要继续吗？")});
    }
    // The answer No leaves the edit in place, so the next reopening has to ask again.
    QVERIFY(doc->isModified());
    {
      DialogAnswers answers{DialogAnswers::click(QMessageBox::Yes)};
      frame_->commandAction(ID_FILE_REOPEN_GB18030)->trigger();
      QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    }
    QVERIFY(!doc->isModified());
    QCOMPARE(doc->format().encoding, ScriptEncoding::Gb18030);
    QCOMPARE(frame_->statusBar()->currentMessage(),
             QStringLiteral("已按 GB18030 重新打开 stray.tmb。"));
  }

  // A script that may not be written says so in the titles and the status bar, and
  // Save tells why it asks for another name.
  void readOnlyScriptIsMarked() {
    const QString path = WriteScript(QStringLiteral("locked.tmb"), "echo\n");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    // Permission bits do not bind root, for whom the file would stay writable and nothing below
    // would hold.
    if (QFileInfo(path).isWritable()) {
      QSKIP("this user may write any file");
    }
    QVERIFY(frame_->OpenDocumentFile(path));
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI - locked.tmb [只读]"));
    QCOMPARE(ShownTitle(frame_->mdiArea()->activeSubWindow()), QStringLiteral("locked.tmb [只读]"));
    // The pane's object name is its indicator ID written as a decimal number.
    auto* pane = frame_->statusBar()->findChild<QLabel*>(QString::number(ID_INDICATOR_READ_ONLY));
    QVERIFY(pane);
    QCOMPARE(pane->text(), QStringLiteral("只读"));
    // Closes whichever dialog comes, without choosing a name; returning true counts it as
    // answered.
    DialogAnswers answers{[](QWidget* dialog) {
      dialog->close();
      return true;
    }};
    QTest::keyClick(frame_->activeView(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(frame_->statusBar()->currentMessage(),
             QStringLiteral("locked.tmb 是只读文件，不能保存在原处：请另选一个文件名。"));
    // The same pane follows the active window, so it empties for a new script, which is not
    // read-only.
    frame_->commandAction(ID_FILE_NEW)->trigger();
    QCOMPARE(pane->text(), QString());
  }

 private:
  // Reset app_ before calling this a second time: the assignment destroys the old editor only
  // after the new one has started, and the two would overlap.
  void start(const QStringList& files) {
    app_ = StartEditor(QStringList{QStringLiteral("-Automation")} + files);
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
  }

  std::unique_ptr<CTambloGUIApp> app_;
  // Not owned; read anew from app_ by start(), and not to be used between app_.reset() and the
  // next start.
  CMainFrame* frame_ = nullptr;
};

QTEST_MAIN(ViewOptionsTest)
#include "editor_view_options_test.moc"
