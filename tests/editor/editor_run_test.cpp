// 在编辑器中运行 and the 运行结果 panel, the directory runs start in, Run's own
// complaints, and the check panel as the script is edited: the real interpreter beside
// the editor, run on saved scripts.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include "app.h"
#include "check_panel.h"
#include "commands.h"
#include "dialog_answers.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "preview_window.h"
#include "run_panel.h"
#include "script_files.h"
#include "settings.h"
#include "view.h"

namespace {

// A command line (a warning at line 2 of the check), then a replacement whose source is
// missing: the run fails at line 8.
const QByteArray kFailsAtLine8 =
    "[system_command]\r\necho hello\r\n"
    "[txt_content_replace]\r\na\r\nb\r\nin\r\nout\r\nnothere.txt\r\n";

// Two errors (an unknown section at line 3, a missing source at line 10) and a warning.
const QByteArray kTwoErrors =
    "[system_command]\r\necho hi\r\n[no_such_section]\r\nx\r\n"
    "[txt_content_replace]\r\nsrc\r\nout\r\nfind\r\nrepl\r\nnothere.txt\r\n";

QStringList rows(const QTreeWidget* list) {
  QStringList shown;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    shown.append(list->topLevelItem(i)->text(0) + QLatin1Char('|') +
                 list->topLevelItem(i)->text(1));
  return shown;
}

// The output's block that links to a script line, or an invalid one.
QTextBlock linkBlock(const QPlainTextEdit* output) {
  for (QTextBlock block = output->document()->begin(); block.isValid(); block = block.next()) {
    if (block.userState() > 0)
      return block;
  }
  return {};
}

// Run's prompt for a script without a file: Yes or Cancel, never No.
DialogAnswers::Answer answerNamePrompt(QMessageBox::StandardButton button) {
  return [button](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box || box->button(QMessageBox::No) || !box->button(button))
      return false;
    QTest::mouseClick(box->button(button), Qt::LeftButton);
    return true;
  };
}

}  // namespace

class EditorRunTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    work_ = TestHome() + QStringLiteral("/work");
    QDir().mkpath(work_);
    QVERIFY(QDir::setCurrent(work_));
    record_ = useRecordingTerminal(TestHome());
  }
  void cleanup() {
    app_.reset();
    CancelModalAnswers();
  }

  void runPanelShowsTheRunAndLinksTheFailingLine_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "site.tmb";
    QTest::newRow("blanks, quotes, shell signs, Chinese")
        << QString::fromUtf8("a \"b\" 脚本;$(touch y)'z'.tmb");
  }
  void runPanelShowsTheRunAndLinksTheFailingLine() {
    QFETCH(QString, name);
    open(kFailsAtLine8, name);
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Yes)};  // run despite the error
    QTest::keyClick(frame_->activeView(), Qt::Key_F5, Qt::ControlModifier);
    RunPanel* panel = frame_->runPanel();
    QTRY_VERIFY_WITH_TIMEOUT(panel->summary()->text().startsWith("运行结束"), 10000);
    QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->windowTitle(), QStringLiteral("运行结果 - ") + name);
    QVERIFY(!QFile::exists(work_ + "/y"));
    QVERIFY(panel->summary()->text().startsWith("运行结束：退出状态 1，用时 "));
    const QString text = panel->output()->toPlainText();
    // The channels are read as they come: the error line may stand anywhere after its
    // entry began.
    const QString errorLine =
        QDir::toNativeSeparators(path_) + ":8: error: open in\\nothere.txt failed: no such file\n";
    QVERIFY2(text.contains(errorLine), qPrintable(text));
    QVERIFY2(QString(text).remove(errorLine).startsWith(
                 "hello\nopen in\\nothere.txt failed.\n\ntxt_content_replace error.\n运行结束"),
             qPrintable(text));
    QVERIFY2(!text.contains("Press any key"), qPrintable(text));
    QVERIFY(!QFile::exists(record_));  // no terminal

    // A click on the link puts the caret on that line of the script.
    frame_->activateWindow();  // the offscreen platform leaves it inactive after the box
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    CTambloGUIView* view = frame_->activeView();
    view->moveCursor(QTextCursor::Start);
    const QTextBlock link = linkBlock(panel->output());
    QCOMPARE(link.userState(), 8);
    QTextCursor onLink(link);
    onLink.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    const QPoint at = panel->output()->cursorRect(onLink).center();
    QTest::mouseClick(panel->output()->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(view->caretLine(), 8);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));

    // The output stays until the next run, which starts it afresh.
    QTest::qWait(100);
    QCOMPARE(panel->output()->toPlainText(), text);
    // Only the closing pause's prompt is left out, not a line that reads like it.
    writeBytes(path_, "[system_command]\r\necho Press any key to continue . . .\r\necho again\r\n");
    view->doc()->openDocument(path_, frame_);
    frame_->commandAction(ID_RUN_IN_EDITOR)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(panel->summary()->text().startsWith("运行结束：退出状态 0"), 10000);
    QVERIFY2(panel->output()->toPlainText().startsWith(
                 "Press any key to continue . . .\nagain\n运行结束：退出状态 0"),
             qPrintable(panel->output()->toPlainText()));
  }

  void stopEndsTheRun() {
    open("[system_command]\r\necho start\r\nsleep 30\r\necho after\r\n");
    DialogAnswers none;
    frame_->commandAction(ID_RUN_IN_EDITOR)->trigger();
    RunPanel* panel = frame_->runPanel();
    QTRY_VERIFY_WITH_TIMEOUT(panel->output()->toPlainText().startsWith("start"), 10000);
    QVERIFY(panel->isRunning());
    QVERIFY(panel->stopButton()->isEnabled());
    // A run still going is not replaced.
    frame_->commandAction(ID_RUN_IN_EDITOR)->trigger();
    QCOMPARE(frame_->statusBar()->currentMessage(), QStringLiteral("上一次运行尚未结束。"));
    QVERIFY(panel->output()->toPlainText().startsWith("start"));
    QTest::mouseClick(panel->stopButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isRunning(), 5000);
    QVERIFY2(panel->summary()->text().startsWith("已停止：退出状态 130"),
             qPrintable(panel->summary()->text()));
    const QString text = panel->output()->toPlainText();
    QVERIFY2(text.contains(":3: error: stopped by SIGINT") && !text.contains("after"),
             qPrintable(text));
    QCOMPARE(linkBlock(panel->output()).userState(), 3);
    QVERIFY(!panel->stopButton()->isEnabled());
    QVERIFY2(none.done(), qPrintable(none.unexpected().join('\n')));
  }

  // An interpreter that does not stop when asked is killed by the second Stop.
  void secondStopKills() {
    QTemporaryDir bin;
    const QString fake = bin.filePath(QStringLiteral("tamblo"));
    writeBytes(fake, "#!/bin/sh\ntrap '' INT\necho ready\nexec sleep 30\n");
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::ExeOwner);
    open("[system_command]\r\n");
    RunPanel* panel = frame_->runPanel();
    QString err;
    QVERIFY2(panel->run(frame_->activeView()->doc(), bin.path(), work_, &err), qPrintable(err));
    QTRY_VERIFY_WITH_TIMEOUT(panel->output()->toPlainText().startsWith("ready"), 10000);
    panel->stop();
    QTest::qWait(300);
    QVERIFY(panel->isRunning());  // asked, and ignored
    panel->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isRunning(), 5000);
    QVERIFY2(panel->summary()->text().startsWith("解释程序异常结束"),
             qPrintable(panel->summary()->text()));
  }

  // The editor going stops its run rather than leaving it to go on unseen.
  void closingTheEditorStopsTheRun() {
    open("[system_command]\r\necho start\r\nsleep 2\r\necho after> after.txt\r\n");
    frame_->commandAction(ID_RUN_IN_EDITOR)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(frame_->runPanel()->output()->toPlainText().startsWith("start"),
                             10000);
    app_.reset();
    QTest::qWait(3000);  // past the end of the command the run was stopped in
    QVERIFY(!QFile::exists(work_ + "/after.txt"));
  }

  // Run, Check and Preview start in the script's folder once the item is on; the
  // status bar says where, and the choice is remembered.
  void runsInTheScriptFolderWhenChosen() {
    const QString folder = TestHome() + QStringLiteral("/files");
    QVERIFY(QDir().mkpath(folder + "/in"));
    writeBytes(folder + "/in/a.txt", "one\r\n");
    open("[system_command]\r\necho ran> made.txt\r\n");
    QLabel* pane = frame_->statusBar()->findChild<QLabel*>(QString::number(ID_INDICATOR_RUN_DIR));
    QVERIFY(pane);
    QCOMPARE(pane->text(), QStringLiteral("目录 ") + QDir::toNativeSeparators(work_));

    QAction* inFolder = frame_->commandAction(ID_RUN_IN_SCRIPT_FOLDER);
    QVERIFY(inFolder->isCheckable() && !inFolder->isChecked());
    inFolder->trigger();
    QVERIFY(OpenSettings()->value("Settings/RunInScriptFolder").toBool());
    QCOMPARE(pane->text(), QStringLiteral("目录 ") + QDir::toNativeSeparators(folder));

    frame_->commandAction(ID_RUN_IN_EDITOR)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/made.txt"), 10000);
    QVERIFY(!QFile::exists(work_ + "/made.txt"));
    frame_->commandAction(ID_RUN_SCRIPT)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record_), 10000);
    QVERIFY(readBytes(record_).startsWith(folder.toUtf8() + "\n"));

    writeBytes(path_, "[txt_content_replace]\r\none\r\nONE\r\nin\r\nout\r\na.txt\r\n");
    frame_->activeView()->doc()->openDocument(path_, frame_);
    frame_->commandAction(ID_PREVIEW_SCRIPT)->trigger();
    QTRY_VERIFY(frame_->previewWindow()->isVisible());
    QVERIFY2(frame_->previewWindow()->text()->toPlainText().contains("+ONE"),
             qPrintable(frame_->previewWindow()->text()->toPlainText()));

    // Started again, the editor still runs there.
    app_.reset();
    open("[system_command]\r\n");
    QVERIFY(frame_->commandAction(ID_RUN_IN_SCRIPT_FOLDER)->isChecked());
    pane = frame_->statusBar()->findChild<QLabel*>(QString::number(ID_INDICATOR_RUN_DIR));
    QCOMPARE(pane->text(), QStringLiteral("目录 ") + QDir::toNativeSeparators(folder));
  }

  // A check that misses only files that are there beside the script says so.
  void missingFilesBesideTheScriptAreHinted() {
    QVERIFY(QDir().mkpath(TestHome() + "/files/in"));
    writeBytes(TestHome() + "/files/in/a.txt", "one\r\n");
    open("[txt_content_replace]\r\none\r\nONE\r\nin\r\nout\r\na.txt\r\n");
    frame_->commandAction(ID_CHECK_SCRIPT)->trigger();
    QTreeWidget* list = frame_->checkPanel()->list();
    QTRY_COMPARE(rows(list), (QStringList{"6|错误", "|"}));
    QVERIFY(list->topLevelItem(1)->text(2).contains("在脚本所在目录中运行"));

    frame_->commandAction(ID_RUN_IN_SCRIPT_FOLDER)->trigger();
    frame_->commandAction(ID_CHECK_SCRIPT)->trigger();
    QTRY_COMPARE(list->topLevelItem(0)->text(2), QStringLiteral("未发现问题。"));
    QCOMPARE(list->topLevelItemCount(), 1);
  }

  void neverSavedScriptIsNamedBeforeItRuns_data() {
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("named");  // Yes and a file name, else Cancel
    QTest::newRow("typed, Run, Cancel") << true << ID_RUN_SCRIPT << false;
    QTest::newRow("untouched, Run, Cancel") << false << ID_RUN_SCRIPT << false;
    QTest::newRow("typed, in the editor, Cancel") << true << ID_RUN_IN_EDITOR << false;
    QTest::newRow("typed, Run, named") << true << ID_RUN_SCRIPT << true;
  }
  void neverSavedScriptIsNamedBeforeItRuns() {
    QFETCH(bool, typed);
    QFETCH(int, command);
    QFETCH(bool, named);
    app_ = StartEditor({QStringLiteral("-Automation")});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    CTambloGUIView* view = frame_->activeView();
    if (typed)
      typeText(view, QStringLiteral("[system_command]\n"));
    const QString path = TestHome() + QStringLiteral("/files/named.tmb");
    DialogAnswers answers{answerNamePrompt(named ? QMessageBox::Yes : QMessageBox::Cancel)};
    if (named)
      answers.add(DialogAnswers::chooseFile(path));
    frame_->commandAction(command)->trigger();
    QTRY_VERIFY(answers.done());
    QCOMPARE(answers.messages().value(0), QStringLiteral("将改动保存到 Tamb1？"));
    if (named) {
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record_), 10000);
      QCOMPARE(readBytes(path), QByteArray("[system_command]\n"));
      QVERIFY(readBytes(record_).endsWith(path.toUtf8() + "\n"));
      return;
    }
    QTest::qWait(300);
    QVERIFY(!QFile::exists(record_));
    QVERIFY(!frame_->runPanel()->isRunning() && frame_->runPanel()->isHidden());
    QCOMPARE(view->doc()->isModified(), typed);
  }

  // No terminal to open: Run says so, as Check says it cannot start.
  void runWithoutTerminalSaysWhy() {
    open("[system_command]\r\n");
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qunsetenv("TERMINAL");
    qputenv("PATH", empty.path().toUtf8());
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Ok)};
    frame_->commandAction(ID_RUN_SCRIPT)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(answers.done(), 10000);
    qputenv("PATH", path);
    QCOMPARE(answers.messages(),
             QStringList{"无法启动解释程序：找不到可用的终端程序（可用环境变量 TERMINAL 指定）"});
    QCOMPARE(answers.icons().value(0), QMessageBox::Warning);
  }

  // The panel's lines move with the text as its underlines do, hovering an underline
  // shows its problem, and the list goes with its document.
  void checkPanelFollowsTheText() {
    open(kTwoErrors);
    CTambloGUIView* view = frame_->activeView();
    frame_->commandAction(ID_CHECK_SCRIPT)->trigger();
    QTreeWidget* list = frame_->checkPanel()->list();
    QTRY_COMPARE(rows(list), (QStringList{"2|警告", "3|错误", "10|错误"}));
    view->moveCursor(QTextCursor::Start);
    typeText(view, QStringLiteral("\n"));
    QCOMPARE(rows(list), (QStringList{"3|警告", "4|错误", "11|错误"}));
    QCOMPARE(view->markedLines(), (QList<int>{3, 4, 11}));

    emit list->itemActivated(list->topLevelItem(2), 0);
    QCOMPARE(view->caretLine(), 11);

    QTextCursor onMark(view->document()->findBlockByNumber(3));
    onMark.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
    const QPoint at = view->cursorRect(onMark).center();
    QHelpEvent hover(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), list->topLevelItem(1)->text(2));
    // Past the end of the line there is no underline.
    const QPoint beyond(view->viewport()->width() - 2, at.y());
    QHelpEvent away(QEvent::ToolTip, beyond, view->viewport()->mapToGlobal(beyond));
    QApplication::sendEvent(view->viewport(), &away);
    QTRY_VERIFY(!QToolTip::isVisible());

    DialogAnswers discard{DialogAnswers::click(QMessageBox::No)};
    frame_->commandAction(ID_FILE_CLOSE)->trigger();
    QTRY_VERIFY(frame_->mdiArea()->subWindowList().isEmpty());
    QTRY_COMPARE(list->topLevelItemCount(), 0);
    QVERIFY(frame_->checkPanel()->isHidden());
  }

  void f8GoesFromProblemToProblem() {
    open(kTwoErrors);
    CTambloGUIView* view = frame_->activeView();
    QTest::keyClick(view, Qt::Key_F7);
    QTreeWidget* list = frame_->checkPanel()->list();
    QTRY_COMPARE(list->topLevelItemCount(), 3);
    view->moveCursor(QTextCursor::Start);
    QList<int> lines;
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
      lines.append(view->caretLine());
      QCOMPARE(list->currentItem()->text(0).toInt(), view->caretLine());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8, Qt::ShiftModifier);
    lines.append(view->caretLine());
    QCOMPARE(lines, (QList<int>{2, 3, 10, 2, 10}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), list);
  }

  // A window placed before the panel came up reaches below it: the line gone to is
  // shown above it.
  void lineGoneToIsNotBehindThePanel() {
    QByteArray script = "[system_command]\r\n";
    for (int i = 0; i < 80; ++i)
      script += "echo x\r\n";
    open(script + "[bogus]\r\n");
    CTambloGUIView* view = frame_->activeView();
    QWidget* area = frame_->mdiArea()->viewport();
    frame_->mdiArea()->activeSubWindow()->setGeometry(area->rect());
    frame_->commandAction(ID_CHECK_SCRIPT)->trigger();
    QTreeWidget* list = frame_->checkPanel()->list();
    QTRY_COMPARE(rows(list), (QStringList{"2|警告", "82|错误"}));
    QTRY_VERIFY(view->mapTo(area, QPoint(0, view->height())).y() > area->height());
    emit list->itemActivated(list->topLevelItem(1), 0);
    QCOMPARE(view->caretLine(), 82);
    const QRect caret = view->cursorRect().translated(view->viewport()->mapTo(area, QPoint(0, 0)));
    QVERIFY2(area->rect().contains(caret),
             qPrintable(QStringLiteral("%1 in %2").arg(caret.bottom()).arg(area->height())));
  }

  // Input cut at the size limit says so in the status bar.
  void sizeLimitIsTold() {
    const QByteArray line(98, 'a');
    QByteArray script;
    while (script.size() + 100 <= 1048575)
      script += line + "\r\n";
    script += QByteArray(1048575 - script.size(), 'b');
    open(script);
    CTambloGUIView* view = frame_->activeView();
    view->moveCursor(QTextCursor::End);
    QTest::keyClick(view, Qt::Key_X);
    QCOMPARE(frame_->statusBar()->currentMessage(),
             QStringLiteral("脚本已达大小上限 1048575 字节，多出的部分未输入。"));
    QVERIFY(!view->doc()->isModified());
  }

 private:
  void open(const QByteArray& script, const QString& name = QStringLiteral("site.tmb")) {
    path_ = WriteScript(name, script);
    frame_ = StartEditorOn(path_, &app_);
    QVERIFY(frame_);
  }

  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
  QString path_;
  QString work_;
  QString record_;  // what the terminal was asked to run
};

QTEST_MAIN(EditorRunTest)
#include "editor_run_test.moc"
