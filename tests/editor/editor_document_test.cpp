// The script document as the main frame drives it: Close and Run through the menus,
// with the save prompt answered by the test.
#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>
#include <QtTest>

#include "app.h"
#include "child_frame.h"
#include "commands.h"
#include "dialog_answers.h"
#include "editor_directory.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "script_files.h"
#include "view.h"

// Each test works on a fresh editor that init() has opened on a saved two-line script. The tests
// type into its view, trigger a command, and then compare the window state and the bytes on disk.
class DocumentFrameTest : public QObject {
  Q_OBJECT

 private slots:
  // The script is written before the start because its path is an argument. Key presses and
  // shortcuts need an active window, hence the wait; if a check fails here, Qt Test skips the test
  // function.
  void init() {
    ResetUserDirs();
    path_ = WriteScript(QStringLiteral("site.tmb"), "[system_command]\r\necho old\r\n");
    app_ = StartEditor({QStringLiteral("-Automation"), path_});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    QVERIFY(frame_->activeView());
  }
  // Ends the editor before the next init() resets the directories it uses. frame_ points into it
  // and is not valid again until init() sets it.
  void cleanup() { app_.reset(); }

  // The file column holds the bytes expected on disk afterwards. The typed "x\n" is saved as
  // "x\r\n", and "no" closes the window just as "yes" does but leaves the old bytes.
  void closeAsksToSave_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true
                         << QByteArray("[system_command]\r\necho old\r\nx\r\n");
    QTest::newRow("no") << int(QMessageBox::No) << true
                        << QByteArray("[system_command]\r\necho old\r\n");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false
                            << QByteArray("[system_command]\r\necho old\r\n");
  }
  void closeAsksToSave() {
    QFETCH(int, button);
    QFETCH(bool, closed);
    QFETCH(QByteArray, file);
    CTambloGUIView* view = frame_->activeView();
    view->moveCursor(QTextCursor::End);
    typeText(view, QStringLiteral("x\n"));

    // Must exist before the command is triggered, since the prompt is modal and trigger() returns
    // only after it is answered.
    DialogAnswers answers{DialogAnswers::click(QMessageBox::StandardButton(button))};
    frame_->commandAction(ID_FILE_CLOSE)->trigger();
    QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(answers.messages(), QStringList{QStringLiteral("将改动保存到 site.tmb？")});
    QTRY_COMPARE(frame_->mdiArea()->subWindowList().isEmpty(), closed);
    QCOMPARE(readBytes(path_), file);
  }

  void titlesMarkUnsavedChanges() {
    CTambloGUIView* view = frame_->activeView();
    QMdiSubWindow* window = frame_->mdiArea()->activeSubWindow();
    QCOMPARE(ShownTitle(window), QStringLiteral("site.tmb"));
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI - site.tmb"));
    typeText(view, QStringLiteral("x"));
    QCOMPARE(ShownTitle(window), QStringLiteral("site.tmb*"));
    QCOMPARE(ShownTitle(frame_), QStringLiteral("TambloGUI - site.tmb*"));
    // As the window system is told it.
    QCOMPARE(frame_->windowHandle()->title(), QStringLiteral("TambloGUI - site.tmb*"));
    // The file already has a name, so saving needs no dialog and removes the star from both titles
    // at once.
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ShownTitle(window), QStringLiteral("site.tmb"));
    QCOMPARE(frame_->windowHandle()->title(), QStringLiteral("TambloGUI - site.tmb"));
  }

  void runSavesAndStartsTheInterpreterInATerminal_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Run command") << false;
    QTest::newRow("F5") << true;
  }
  void runSavesAndStartsTheInterpreterInATerminal() {
    QFETCH(bool, byKey);
    // A terminal that only writes down what it was asked to run.
    const QString record = TestHome() + QStringLiteral("/terminal-args");
    const QString terminal = TestHome() + QStringLiteral("/terminal");
    // The arguments go into a .part file that is renamed when complete. The test waits for the
    // record to exist and reads it at once, so writing it directly could let it see an empty or
    // half-written file.
    writeBytes(terminal, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.toUtf8() +
                             ".part\"\n"
                             "mv \"" +
                             record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
    QFile::setPermissions(terminal, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Has to be set before Run is triggered, and stays set for the rest of the process.
    qputenv("TERMINAL", terminal.toUtf8());

    CTambloGUIView* view = frame_->activeView();
    view->moveCursor(QTextCursor::End);
    typeText(view, QStringLiteral("echo new\n"));
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Yes)};
    if (byKey) {
      QTest::keyClick(view, Qt::Key_F5);
    } else {
      frame_->commandAction(ID_RUN_SCRIPT)->trigger();
    }
    QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    // The new line must be on disk, because the interpreter is given the path and not the editor's
    // text.
    QCOMPARE(readBytes(path_), QByteArray("[system_command]\r\necho old\r\necho new\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    const QStringList args = QString::fromUtf8(readBytes(record)).split('\n', Qt::SkipEmptyParts);
    QVERIFY(args.size() >= 3);
    // Only the last three arguments are compared, which leaves room for options placed before -e.
    // EditorDirectory() must end in a separator, as the program name is appended to it directly.
    QCOMPARE(args.mid(args.size() - 3),
             (QStringList{"-e", EditorDirectory() + QStringLiteral("tamblo"), path_}));
  }

 private:
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
  QString path_;
};

QTEST_MAIN(DocumentFrameTest)
#include "editor_document_test.moc"
