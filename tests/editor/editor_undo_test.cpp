// 运行 > 撤消上次运行 with the real interpreter beside the editor: what undoing the last
// run would restore is shown and asked about, Yes takes the run back, anything else
// leaves it, and a script with nothing to undo is told so.
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "app.h"
#include "commands.h"
#include "dialog_answers.h"
#include "diff_view.h"
#include "document.h"
#include "editor_directory.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "script_files.h"
#include "undo_dialog.h"
#include "undo_job.h"
#include "view.h"

namespace {

// A name that quoting would trip over, in a directory of the same kind.
const QString kTarget = QStringLiteral("d/out dir/a b's.txt");
const QByteArray kScript =
    "[txt_content_replace]\r\nold\r\nnew\r\nd:\\in\r\nd:\\out dir\r\na b's.txt\r\n";

// What an undo dialog showed, and how it was answered.
struct Shown {
  UndoDialog::Kind kind{};
  QString summary;
  QString text;
  QString counts;
  bool noIsDefault = false;
  bool offersYes = false;
};

using Press = std::function<void(UndoDialog*)>;

Press click(QDialogButtonBox::StandardButton button) {
  return [button](UndoDialog* dialog) {
    QTest::mouseClick(dialog->buttons()->button(button), Qt::LeftButton);
  };
}

Press key(Qt::Key pressed) {
  return [pressed](UndoDialog* dialog) { QTest::keyClick(dialog, pressed); };
}

DialogAnswers::Answer answerUndo(Shown* shown, const Press& press) {
  return [shown, press](QWidget* widget) {
    auto* dialog = qobject_cast<UndoDialog*>(widget);
    if (!dialog)
      return false;
    const QPushButton* no = dialog->buttons()->button(QDialogButtonBox::No);
    shown->kind = dialog->kind();
    shown->summary = dialog->summary()->text();
    shown->text = dialog->text()->toPlainText();
    shown->counts = dialog->counts()->text();
    shown->noIsDefault = no && no->isDefault();
    shown->offersYes = dialog->buttons()->button(QDialogButtonBox::Yes);
    press(dialog);
    return true;
  };
}

}  // namespace

class EditorUndoTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    state_ = TestHome() + QStringLiteral("/state");
    drives_ = TestHome() + QStringLiteral("/drives");
    QVERIFY(QDir().mkpath(drives_ + QStringLiteral("/d/in")));
    QVERIFY(QDir().mkpath(drives_ + QStringLiteral("/d/out dir")));
    qputenv("XDG_STATE_HOME", state_.toUtf8());
    qputenv("TAMBLO_DRIVES", drives_.toUtf8());
    writeBytes(drives_ + QStringLiteral("/d/in/a b's.txt"), "old text\r\n");
    writeBytes(target(), "old target\r\n");
    path_ = WriteScript(QStringLiteral("撤消 it's.tmb"), kScript);
  }
  void cleanup() { app_.reset(); }

  void yesRestoresTheFile() {
    QVERIFY(runScript());
    QCOMPARE(readBytes(target()), QByteArray("new text\r\n"));
    open();
    // Unsaved edits are saved first, as Run saves them.
    CTambloGUIView* view = frame_->activeView();
    view->moveCursor(QTextCursor::End);
    typeText(view, QStringLiteral("[system_command]\n"));
    Shown ask;
    Shown told;
    {
      DialogAnswers answers{DialogAnswers::click(QMessageBox::Yes),
                            answerUndo(&ask, click(QDialogButtonBox::Yes)),
                            answerUndo(&told, click(QDialogButtonBox::Ok))};
      QVERIFY2(undoAnswered(answers), qPrintable(answers.unexpected().join('\n')));
    }
    QCOMPARE(readBytes(path_), kScript + "[system_command]\r\n");

    QCOMPARE(ask.kind, UndoDialog::Kind::Ask);
    QVERIFY(ask.noIsDefault);
    QVERIFY(ask.offersYes);
    QCOMPARE(ask.summary, QStringLiteral("撤消上次运行将对文件做如下改动。要撤消吗？"));
    QVERIFY2(ask.text.contains("\n-new text\n+old target\n"), qPrintable(ask.text));
    QVERIFY2(ask.text.endsWith("\n1 file would be restored, 0 removed, 0 left as they are."),
             qPrintable(ask.text));
    QCOMPARE(ask.counts,
             QStringLiteral("1 file would be restored, 0 removed, 0 left as they are."));

    QCOMPARE(told.kind, UndoDialog::Kind::Done);
    QCOMPARE(told.summary, QStringLiteral("已撤消上次运行。"));
    QCOMPARE(told.text, QStringLiteral("restored D:\\out dir\\a b's.txt\n"
                                       "Undone: 1 file restored, 0 removed."));
    QCOMPARE(told.counts, QStringLiteral("Undone: 1 file restored, 0 removed."));
    QCOMPARE(readBytes(target()), QByteArray("old target\r\n"));

    // Once undone, there is nothing left to undo, and the user is told so, asked nothing.
    DialogAnswers again{DialogAnswers::click(QMessageBox::Ok)};
    QVERIFY2(undoAnswered(again), qPrintable(again.unexpected().join('\n')));
    const QString message = again.messages().value(0);
    QVERIFY2(message.startsWith(QStringLiteral("无法撤消上次运行：\ntamblo: the last run of ")) &&
                 message.endsWith(" is undone already"),
             qPrintable(message));
    QCOMPARE(readBytes(target()), QByteArray("old target\r\n"));
  }

  void anythingButYesChangesNothing_data() {
    QTest::addColumn<Press>("press");
    QTest::newRow("No") << click(QDialogButtonBox::No);
    QTest::newRow("Enter: No is the default") << key(Qt::Key_Return);
    QTest::newRow("Escape") << key(Qt::Key_Escape);
  }
  void anythingButYesChangesNothing() {
    QFETCH(Press, press);
    QVERIFY(runScript());
    open();
    Shown ask;
    DialogAnswers answers{answerUndo(&ask, press)};
    QVERIFY2(undoAnswered(answers), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(ask.kind, UndoDialog::Kind::Ask);
    QVERIFY(idle());
    QCOMPARE(readBytes(target()), QByteArray("new text\r\n"));
    // The run is still there to be undone.
    QCOMPARE(interpreter({"--undo", "--diff", path_}), 0);
  }

  void nothingToUndoIsSaid() {
    open();
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Ok)};
    QVERIFY2(undoAnswered(answers), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(answers.messages(),
             QStringList{QStringLiteral("无法撤消上次运行：\ntamblo: no run of %1 to undo in %2")
                             .arg(path_, state_ + QStringLiteral("/tamblo/runs"))});
    QCOMPARE(readBytes(target()), QByteArray("old target\r\n"));
  }

  // A file changed since the run is left as it is: the undo says so and counts as failed.
  void fileChangedSinceTheRunIsLeft() {
    QVERIFY(runScript());
    writeBytes(target(), "edited by hand\r\n");
    open();
    Shown ask;
    Shown told;
    DialogAnswers answers{answerUndo(&ask, click(QDialogButtonBox::Yes)),
                          answerUndo(&told, click(QDialogButtonBox::Ok))};
    QVERIFY2(undoAnswered(answers), qPrintable(answers.unexpected().join('\n')));
    QVERIFY2(ask.text.startsWith("D:\\out dir\\a b's.txt changed since the run: left as it is\n"),
             qPrintable(ask.text));
    QCOMPARE(told.kind, UndoDialog::Kind::Failed);
    QCOMPARE(told.summary, QStringLiteral("上次运行未能全部撤消（退出状态 1）。"));
    QVERIFY2(told.text.endsWith("\nUndone in part: 0 files restored, 0 removed, 1 left as it is."),
             qPrintable(told.text));
    QCOMPARE(readBytes(target()), QByteArray("edited by hand\r\n"));
  }

  // Another undo of the same run, from a shell, while the editor asks: the editor's
  // undo then fails, and says why.
  void undoneBesideWhileAsking() {
    QVERIFY(runScript());
    open();
    Shown ask;
    Shown told;
    int besideStatus = -1;
    DialogAnswers answers{[this, &ask, &besideStatus](QWidget* dialog) {
                            besideStatus = interpreter({"--undo", path_});
                            return answerUndo(&ask, click(QDialogButtonBox::Yes))(dialog);
                          },
                          answerUndo(&told, click(QDialogButtonBox::Ok))};
    QVERIFY2(undoAnswered(answers), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(besideStatus, 0);
    QCOMPARE(ask.kind, UndoDialog::Kind::Ask);
    QCOMPARE(told.kind, UndoDialog::Kind::Failed);
    QVERIFY2(told.text.endsWith(" is undone already"), qPrintable(told.text));
    QCOMPARE(readBytes(target()), QByteArray("old target\r\n"));
  }

  // While the interpreter looks, the cursor is busy and the status bar says so; a second
  // undo meanwhile starts nothing.
  void busyWhileTheInterpreterRuns() {
    QVERIFY(runScript());
    open();
    Shown ask;
    DialogAnswers answers{answerUndo(&ask, click(QDialogButtonBox::No))};
    frame_->commandAction(ID_UNDO_RUN)->trigger();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QCOMPARE(frame_->statusBar()->currentMessage(), QStringLiteral("正在查看上次运行的改动……"));
    // A second undo while the first one's interpreter runs: still one question only.
    QVERIFY2(undoAnswered(answers), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(ask.kind, UndoDialog::Kind::Ask);
    QVERIFY(idle());
    QCOMPARE(frame_->statusBar()->currentMessage(), QString());
  }

  // A script never saved is saved under a name first, or nothing starts.
  void neverSavedScriptIsSavedFirst_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("cancelled") << false;
    QTest::newRow("saved") << true;
  }
  void neverSavedScriptIsSavedFirst() {
    QFETCH(bool, save);
    open();
    CTambloGUIDoc* doc = frame_->OnFileNew();
    QVERIFY(doc);
    typeText(frame_->activeView(), QStringLiteral("[system_command]\n"));
    const QString named = TestHome() + QStringLiteral("/files/new.tmb");
    DialogAnswers answers{DialogAnswers::click(save ? QMessageBox::Yes : QMessageBox::Cancel)};
    if (save) {
      answers.add(DialogAnswers::chooseFile(named));
      answers.add(DialogAnswers::click(QMessageBox::Ok));  // nothing to undo yet
    }
    QVERIFY2(undoAnswered(answers), qPrintable(answers.unexpected().join('\n')));
    QVERIFY(idle());
    QCOMPARE(answers.messages().value(0), QStringLiteral("将改动保存到 Tamb1？"));
    QCOMPARE(QFileInfo::exists(named), save);
    if (save)
      QVERIFY2(answers.messages().value(1).contains(" to undo in "),
               qPrintable(answers.messages().join('\n')));
    else
      QCOMPARE(answers.messages().size(), 1);
  }

  // An undo is not stopped when the editor closes while it runs: it is finished, not
  // left half done.
  void undoOutlivesItsJob() {
    QVERIFY(runScript());
    {
      UndoJob job(UndoJob::Step::Undo);
      QString err;
      QVERIFY2(job.start(EditorDirectory(), path_, &err), qPrintable(err));
    }
    QCOMPARE(readBytes(target()), QByteArray("old target\r\n"));
    QCOMPARE(interpreter({"--undo", "--diff", path_}), 1);  // undone already
  }

  // An undo's lines are coloured as a preview's are, its counts as a summary.
  void undoLinesAreToldApart() {
    const QStringList lines{
        "D:\\out\\b.txt changed since the run: left as it is",
        "--- a/D:\\out\\a.txt",
        "+++ b/D:\\out\\a.txt",
        "@@ -1 +1 @@",
        "-new text",
        "+old target",
        "1 file would be restored, 0 removed, 1 left as it is.",
        "2 files would be restored, 1 removed, 0 left as they are.",
        "restored D:\\out\\a.txt",
        "Undone: 1 file restored, 0 removed.",
        "Undone in part: 0 files restored, 0 removed, 1 left as it is, 2 failed.",
        "Undone: 1 file restored, 0 removed",
    };
    using L = DiffLine;
    QCOMPARE(classifyDiff(lines),
             (QList<DiffLine>{L::Plain, L::Header, L::Header, L::Hunk, L::Removed, L::Added,
                              L::Summary, L::Summary, L::Plain, L::Summary, L::Summary, L::Plain}));
  }

 private:
  // No interpreter is at work for the editor and no dialog is waiting: nothing was
  // started that is still to be seen.
  static bool idle() {
    return !QGuiApplication::overrideCursor() && !QApplication::activeModalWidget();
  }

  // Triggers 撤消上次运行 and waits until `answers` have answered all they were to, or
  // met a dialog they were not to answer; whether all went as they expected.
  bool undoAnswered(const DialogAnswers& answers) const {
    frame_->commandAction(ID_UNDO_RUN)->trigger();
    return QTest::qWaitFor([&answers] { return answers.done() || !answers.unexpected().isEmpty(); },
                           20000) &&
           answers.done();
  }

  QString target() const { return drives_ + QLatin1Char('/') + kTarget; }

  // The interpreter beside the editor with `arguments`; its exit status.
  static int interpreter(const QStringList& arguments) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(EditorDirectory() + QStringLiteral("tamblo"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
      return -1;
    return process.exitCode();
  }

  bool runScript() const { return interpreter({path_}) == 0; }

  void open() {
    app_ = StartEditor({QStringLiteral("-Automation"), path_});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    QVERIFY(frame_->activeView());
  }

  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
  QString path_;
  QString state_;
  QString drives_;
};

QTEST_MAIN(EditorUndoTest)
#include "editor_undo_test.moc"
