// Check, Run after a check, and Preview: the interpreter beside the editor run on the
// active script, its report in the problem panel and under the lines, its diff in
// the preview window.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>
#include <QtTest>

#include "app.h"
#include "check_panel.h"
#include "commands.h"
#include "dialog_answers.h"
#include "diff_view.h"
#include "editor_directory.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "preview_window.h"
#include "script_files.h"
#include "script_highlighter.h"
#include "view.h"

namespace {

// Two errors (an unknown section at line 3, a missing source at line 10) and the
// warning every script with a command line gets.
const QByteArray kTwoErrors =
    "[system_command]\r\necho hi\r\n[no_such_section]\r\nx\r\n"
    "[txt_content_replace]\r\nsrc\r\nout\r\nfind\r\nrepl\r\nnothere.txt\r\n";

// The interpreter's words where its catalogue is built: the editor asks for Chinese.
#ifdef TAMBLO_CHINESE_CATALOGUE
const QString kNothingChangedOneCreated =
    QString::fromUtf8("0 个文件将被修改，1 个将被创建，0 条命令不运行。");
const QString kUnknownSection = QString::fromUtf8("未知的节 \"[no_such_section]\"；可用的节有 ");
const QString kCommandsNotRun = QString::fromUtf8("检查不运行命令行：它们改变什么，检查无从得知");
#else
const QString kNothingChangedOneCreated =
    QStringLiteral("0 files would change, 1 would be created, 0 commands not run.");
const QString kUnknownSection =
    QStringLiteral("unknown section \"[no_such_section]\"; the sections are ");
const QString kCommandsNotRun =
    QStringLiteral("command lines are not run by the check: what they change is not known to it");
#endif

QStringList rows(const QTreeWidget* list) {
  QStringList shown;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    shown.append(item->text(0) + QLatin1Char('|') + item->text(1));
  }
  return shown;
}

}  // namespace

class EditorCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    // Relative paths of a script resolve in the editor's working directory.
    work_ = TestHome() + QStringLiteral("/work");
    QDir().mkpath(work_ + QStringLiteral("/in"));
    QVERIFY(QDir::setCurrent(work_));
  }
  void cleanup() { app_.reset(); }

  void checkListsProblemsAndGoesToTheirLines() {
    open(kTwoErrors);
    CTambloGUIView* view = frame_->activeView();
    QTest::keyClick(view, Qt::Key_F7);
    CheckPanel* panel = frame_->checkPanel();
    QTRY_VERIFY(panel->isVisible());
    QTRY_COMPARE(rows(panel->list()), (QStringList{"2|警告", "3|错误", "10|错误"}));
    QVERIFY(panel->list()->topLevelItem(1)->text(2).contains("[no_such_section]"));
    QCOMPARE(view->markedLines(), (QList<int>{2, 3, 10}));

    // Double-clicking a problem puts the caret at the start of its line.
    QTreeWidgetItem* item = panel->list()->topLevelItem(2);
    QTRY_VERIFY(panel->list()->visualItemRect(item).isValid());
    const QRect rect = panel->list()->visualItemRect(item);
    // A double-click as the window system delivers it: the first click, then the second.
    QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(panel->list()->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_COMPARE(view->caretLine(), 10);
    QCOMPARE(view->caretColumn(), 1);

    // The marks follow their lines as lines are added above them.
    view->moveCursor(QTextCursor::Start);
    typeText(view, QStringLiteral("\n"));
    QCOMPARE(view->markedLines(), (QList<int>{3, 4, 11}));
  }

  // With a byte order mark before it, the first line is still a section line to the
  // check and to the colouring, and the problems stand on the same lines.
  void checkAndColouringAgreeAfterAByteOrderMark() {
    open("\xEF\xBB\xBF" + kTwoErrors);
    CTambloGUIView* view = frame_->activeView();
    const auto kindOf = [view](int line) {
      const QTextLayout* layout = view->document()->findBlockByNumber(line - 1).layout();
      const QList<QTextLayout::FormatRange> formats = layout->formats();
      return formats.isEmpty() ? -1
                               : formats[0].format.intProperty(ScriptHighlighter::KindProperty);
    };
    QCOMPARE(kindOf(1), int(ScriptLineKind::Section));
    QCOMPARE(kindOf(3), int(ScriptLineKind::UnknownSection));
    QTest::keyClick(view, Qt::Key_F7);
    CheckPanel* panel = frame_->checkPanel();
    QTRY_COMPARE(rows(panel->list()), (QStringList{"2|警告", "3|错误", "10|错误"}));
    QCOMPARE(view->markedLines(), (QList<int>{2, 3, 10}));
  }

  void checkSeesUnsavedTextAndWritesNothing() {
    open("[system_command]\r\necho hi\r\n");
    CTambloGUIView* view = frame_->activeView();
    view->moveCursor(QTextCursor::End);
    typeText(view, QStringLiteral("[bogus]\n"));
    frame_->commandAction(ID_CHECK_SCRIPT)->trigger();
    QTRY_COMPARE(rows(frame_->checkPanel()->list()), (QStringList{"2|警告", "3|错误"}));
    QCOMPARE(readBytes(path_), QByteArray("[system_command]\r\necho hi\r\n"));
    QVERIFY(view->doc()->isModified());
    QTRY_VERIFY(QDir::temp().entryList({"tamblo-edit-*"}).isEmpty());
  }

  void runAsksFirstWhenTheCheckFindsErrors_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("runs");
    QTest::newRow("no: not run") << int(QMessageBox::No) << false;
    QTest::newRow("yes: run") << int(QMessageBox::Yes) << true;
  }
  void runAsksFirstWhenTheCheckFindsErrors() {
    QFETCH(int, button);
    QFETCH(bool, runs);
    const QString record = useRecordingTerminal(TestHome());
    open(kTwoErrors);
    DialogAnswers answers{DialogAnswers::click(QMessageBox::StandardButton(button))};
    QTest::keyClick(frame_->activeView(), Qt::Key_F5);
    QTRY_VERIFY(answers.done());
    QCOMPARE(answers.messages(), QStringList{QStringLiteral("运行前发现 2 个问题，仍然运行？")});
    QCOMPARE(rows(frame_->checkPanel()->list()).size(), 3);
    if (runs) {
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    } else {
      QTest::qWait(500);
      QVERIFY(!QFile::exists(record));
    }
  }

  void runWithoutErrorsDoesNotAsk() {
    const QString record = useRecordingTerminal(TestHome());
    open("[system_command]\r\necho hi\r\n");
    DialogAnswers answers;
    frame_->commandAction(ID_RUN_SCRIPT)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
  }

  void previewShowsTheDiffAndWritesNothing() {
    writeBytes(work_ + QStringLiteral("/in/a.txt"), "one\r\ntwo\r\nthree\r\n");
    open("[txt_content_replace]\r\ntwo\r\nTWO\r\nin\r\nout\r\na.txt\r\n");
    frame_->commandAction(ID_PREVIEW_SCRIPT)->trigger();
    PreviewWindow* preview = frame_->previewWindow();
    QTRY_VERIFY(preview->isVisible());
    const QString text = preview->text()->toPlainText();
    QVERIFY2(text.contains("+++ b/out/a.txt") || text.contains("+++ b/out\\a.txt"),
             qPrintable(text));
    QVERIFY2(text.contains("\n+one\n+TWO\n+three"), qPrintable(text));
    QCOMPARE(preview->summary()->text(), kNothingChangedOneCreated);
    QCOMPARE(preview->windowTitle(), QStringLiteral("预览 - site.tmb"));
    QVERIFY(!QFileInfo::exists(work_ + QStringLiteral("/out")));
    QVERIFY(QTest::qWaitForWindowActive(preview));
    QTest::keyClick(preview->text(), Qt::Key_Escape);
    QVERIFY(!preview->isVisible());
  }

  // Without a place for the copy there is no check, and the user is told why.
  void checkWithoutTemporaryDirectorySaysWhy() {
    open("[system_command]\r\necho hi\r\n");
    const QByteArray saved = qgetenv("TMPDIR");
    // A file where the directory should be (a missing one would be taken for the working
    // directory, and permissions do not stop root).
    writeBytes(TestHome() + QStringLiteral("/not a dir"), "x");
    qputenv("TMPDIR", TestHome().toUtf8() + "/not a dir");
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Ok)};
    frame_->commandAction(ID_CHECK_SCRIPT)->trigger();
    qputenv("TMPDIR", saved);
    QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    QVERIFY2(answers.messages().value(0).startsWith(QStringLiteral("无法启动解释程序：")) &&
                 answers.messages().value(0).contains("not a dir"),
             qPrintable(answers.messages().join('\n')));
    QVERIFY(frame_->checkPanel()->isHidden());
  }

  // A preview too long to read is cut; the interpreter goes on to its end, of which the
  // last whole lines are kept, the summary among them.
  void longOutputIsCut() {
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
      big += "line " + QByteArray::number(i) + "\r\n";
    writeBytes(work_ + QStringLiteral("/in/big.txt"), big);
    InterpreterJob job(QStringLiteral("--diff"));
    job.setOutputLimit(4096);
    QSignalSpy finished(&job, &InterpreterJob::finished);
    QString err;
    QVERIFY2(job.start(EditorDirectory(),
                       "[txt_content_replace]\r\nline\r\nLINE\r\nin\r\nout\r\nbig.txt\r\n", &err),
             qPrintable(err));
    QVERIFY(finished.wait(10000));
    QVERIFY(job.truncated());
    const QByteArray output = finished.first().at(1).toByteArray();
    QCOMPARE(output.size(), 4096);
    QVERIFY(output.startsWith("in\\big.txt to out\\big.txt"));
    const QStringList tail = decodeReport(job.tail()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(tail.size() > 10);
    QVERIFY2(tail.filter(QStringLiteral("+LINE 19999")).size() == 1, qPrintable(tail.join('\n')));
    QCOMPARE(classifyDiff(tail).last(), DiffLine::Summary);
    QVERIFY(!QFileInfo::exists(work_ + QStringLiteral("/out")));
  }

  // A removed line that reads like a file header stays a removed line.
  // The panel shows the interpreter's problem texts in the editor's language, and still
  // reads their lines and kinds; the file the check could not open is still found.
  void checkPanelSpeaksTheEditorsLanguage() {
    open(kTwoErrors);
    frame_->commandAction(ID_CHECK_SCRIPT)->trigger();
    CheckPanel* panel = frame_->checkPanel();
    QTRY_COMPARE(rows(panel->list()), (QStringList{"2|警告", "3|错误", "10|错误"}));
    QCOMPARE(panel->list()->topLevelItem(0)->text(2), kCommandsNotRun);
    const QString unknown = panel->list()->topLevelItem(1)->text(2);
    QVERIFY2(unknown.startsWith(kUnknownSection), qPrintable(unknown));
    QVERIFY2(panel->list()->topLevelItem(2)->text(2).startsWith("open "),
             qPrintable(panel->list()->topLevelItem(2)->text(2)));
  }

  // A report in UTF-8 words that quotes a GB18030 script: each line reads as it is.
  void reportLinesAreDecodedEach() {
    const QByteArray gb18030Quote = "s.tmb:2: warning: the find text \"\xd6\xd0\" x\r\n";
    const QByteArray chinese = "s.tmb:3: error: \xe6\x9f\xa5\r\n";
    QCOMPARE(decodeReport(gb18030Quote + chinese),
             QString::fromUtf8("s.tmb:2: warning: the find text \"中\" x\ns.tmb:3: error: 查\n"));
  }

  void previewLinesAreToldApart() {
    const QStringList lines{
        "in\\a.txt to out\\a.txt successed!",
        "--- a/out\\b.txt",
        "+++ b/out\\b.txt",
        "line ends: LF -> CR LF",
        "@@ -1,3 +1,3 @@",
        " one",
        "--- old",
        "+-- new",
        " three",
        "--- /dev/null",
        "+++ b/out\\a.txt",
        "@@ -0,0 +1 @@",
        "+++ new",
        "1 file would change, 1 would be created, 0 commands not run.",
        QString::fromUtf8("1 个文件将被修改，1 个将被创建，0 条命令不运行。"),
    };
    using L = DiffLine;
    QCOMPARE(classifyDiff(lines),
             (QList<DiffLine>{L::Plain, L::Header, L::Header, L::Header, L::Hunk, L::Plain,
                              L::Removed, L::Added, L::Plain, L::Header, L::Header, L::Hunk,
                              L::Added, L::Summary, L::Summary}));
  }

  // Only the report's own lines carry a line; anything else the interpreter says is
  // kept as an error without one. A note stops no run.
  void checkReportIsRead() {
    const QString script = QStringLiteral("/tmp/a:b/tamblo-edit-1.tmb");
    const QString report = script + ":7: warning: pattern *.x matches no file\n" + script +
                           ":12: error: open a:b.txt failed: no such file\n" + script +
                           ":14: note: d:\\a.txt was found as its GB18030 name converted to UTF-8\n"
                           "open /tmp/x failed.\n";
    QCOMPARE(parseCheckReport(report, script),
             (QList<ScriptProblem>{
                 {7, false, "pattern *.x matches no file"},
                 {12, true, "open a:b.txt failed: no such file"},
                 {14, false, "d:\\a.txt was found as its GB18030 name converted to UTF-8"},
                 {0, true, "open /tmp/x failed."}}));
  }

 private:
  void open(const QByteArray& script) {
    path_ = WriteScript(QStringLiteral("site.tmb"), script);
    frame_ = StartEditorOn(path_, &app_);
    QVERIFY(frame_);
  }

  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
  QString path_;
  QString work_;
};

QTEST_MAIN(EditorCheckTest)
#include "editor_check_test.moc"
