// 编辑 > 插入文件列表 with the real interpreter beside the editor: the entry lines of a
// directory's files go in at the caret as one edit, and a listing that fails inserts
// nothing and says why.
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>

#include "app.h"
#include "commands.h"
#include "dialog_answers.h"
#include "document.h"
#include "editor_directory.h"
#include "editor_test_support.h"
#include "entry_list_job.h"
#include "main_frame.h"
#include "script_files.h"
#include "view.h"

namespace {

// Lists a small directory tree, built anew for each test, and checks what reaches the script, the
// status bar and the message boxes. A listing started by insertEntryList ends later, so the
// private helpers wait for it: finished() watches the status bar, inserted() also wants the text
// changed, and answered() waits for a dialog. Two tests use EntryListJob directly to see its limit
// and its error text.
const QByteArray kScript = "[copy_file]\r\nd:\\in\r\nd:\\out\r\n";
// The same script as the editor holds it, with CR LF turned into single line feeds. inserted()
// takes any difference from this text as a sign that lines went in.
const QString kText = QStringLiteral("[copy_file]\nd:\\in\nd:\\out\n");
// The tree's files as entry lines, in the interpreter's order.
const QString kAllLines =
    QStringLiteral("a.html\nB.txt\nsub dir\\b c.html\nsub dir\\deep\\x.txt\nsub dir\\源.txt\n");

}  // namespace

class EditorEntriesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    tree_ = TestHome() + QStringLiteral("/tree");
    // Paths are written with forward slashes for the file system, while the expected entry lines
    // use backslashes.
    for (const char* name :
         {"a.html", "B.txt", "sub dir/b c.html", "sub dir/deep/x.txt", "sub dir/源.txt"})
      addFile(QString::fromUtf8(name));
    path_ = WriteScript(QStringLiteral("entries.tmb"), kScript);
    frame_ = StartEditorOn(path_, &app_);
    QVERIFY(frame_);
    view_ = frame_->activeView();
  }
  void cleanup() {
    CancelModalAnswers();
    app_.reset();
  }

  // At a line's start the lines go in as they are; one undo takes them all back.
  void linesGoInAtTheCaretAsOneEdit() {
    // The script ends in a line break, so its end is the start of an empty line and no extra break
    // is due.
    view_->moveCursor(QTextCursor::End);
    QVERIFY(inserted(tree_, {}));
    QCOMPARE(view_->toPlainText(), kText + kAllLines);
    // characterCount() includes the closing paragraph mark, so one less is the last caret
    // position: the caret ends up behind the inserted lines.
    QCOMPARE(view_->textCursor().position(), view_->document()->characterCount() - 1);
    QCOMPARE(frame_->statusBar()->currentMessage(), QStringLiteral("已插入 5 个文件"));
    QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view_->toPlainText(), kText);
    // An undo step still left would mean the lines went in as several edits.
    QVERIFY(!view_->document()->isUndoAvailable());
  }

  // Within a line a line break comes first; the rest of the line follows the list.
  void withinALineABreakComesFirst() {
    QTextCursor caret = view_->textCursor();
    // Positions in kText and in the document agree, as a line break counts as one character in
    // both. Here that is 21, between the backslash and "out".
    caret.setPosition(kText.indexOf(QStringLiteral("out")));
    view_->setTextCursor(caret);
    QVERIFY(inserted(tree_, QStringLiteral("*.html")));
    QCOMPARE(view_->toPlainText(), QStringLiteral("[copy_file]\nd:\\in\nd:\\\n"
                                                  "a.html\nsub dir\\b c.html\nout\n"));
    // The added line break belongs to the same undo step as the list.
    QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view_->toPlainText(), kText);
  }

  void missingDirectoryInsertsNothing() {
    const QString missing = tree_ + QStringLiteral("/gone");
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Ok)};
    frame_->insertEntryList(missing, {});
    QVERIFY2(answered(answers), qPrintable(answers.unexpected().join('\n')));
    // The interpreter's own error line is passed on, with the path spelled as it was given.
    QCOMPARE(
        answers.messages(),
        QStringList{QStringLiteral("无法列出文件：\ntamblo: %1 is no directory that can be read")
                        .arg(missing)});
    QCOMPARE(answers.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
    QCOMPARE(view_->toPlainText(), kText);
    QVERIFY(!view_->doc()->isModified());
  }

  // Names no entry line can hold are left out, and the user is told which.
  void namesLeftOutAreReported() {
    // Linux accepts a question mark in a file name, but an entry line cannot carry it. The matches
    // that can be written still go in.
    addFile(QStringLiteral("sub dir/what?.html"));
    view_->moveCursor(QTextCursor::End);
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Ok)};
    frame_->insertEntryList(tree_, QStringLiteral("*.html"));
    QVERIFY2(answered(answers), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(view_->toPlainText(), kText + QStringLiteral("a.html\nsub dir\\b c.html\n"));
    QCOMPARE(answers.messages(),
             QStringList{QStringLiteral("有的文件名无法写成条目行，未插入：\n"
                                        "tamblo: left out, no entry line can name it: "
                                        "\"sub dir\\what?.html\"")});
  }

  void noMatchInsertsNothing() {
    // Uses finished() because inserted() would report failure when the text stays as it is.
    QVERIFY(finished(tree_, QStringLiteral("*.css")));
    QCOMPARE(view_->toPlainText(), kText);
    QCOMPARE(frame_->statusBar()->currentMessage(),
             QStringLiteral("%1 下没有匹配的文件，未插入任何内容。").arg(tree_));
  }

  // Lines that would make the script larger than the editor opens are not inserted.
  void tooLargeForTheScriptInsertsNothing() {
    // Leaves room for 20 bytes; the first three entry lines alone have 27 characters.
    const qsizetype size = kMaxScriptBytes - 20;
    QByteArray big;
    while (big.size() + 102 <= size)
      big += QByteArray(100, 'x') + "\r\n";
    // Fills up to exactly `size`. Taking the limit as the 1,048,575 named in the message, 10,279
    // lines of 102 bytes give 1,048,458, and the last line gets 95 x's and its CR LF.
    big += QByteArray(size - big.size() - 2, 'x') + "\r\n";
    QVERIFY(frame_->OpenDocumentFile(WriteScript(QStringLiteral("big.tmb"), big)));
    // The big script is now the active one, so view_ still points at the other document.
    CTambloGUIView* view = frame_->activeView();
    view->moveCursor(QTextCursor::End);
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Ok)};
    frame_->insertEntryList(tree_, {});
    QVERIFY2(answered(answers), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(answers.messages(),
             QStringList{QStringLiteral("插入后脚本将超过 1,048,575 字节，未插入。")});
    QCOMPARE(view->doc()->fileSize(), size);
    QVERIFY(!view->doc()->isModified());
  }

  // A listing longer than any script is stopped, not read to its end.
  void jobStopsPastItsLimit() {
    EntryListJob job;
    job.setOutputLimit(10);
    // Connected before the start, so the signal cannot be missed.
    QSignalSpy done(&job, &EntryListJob::finished);
    QString err;
    QVERIFY2(job.start(EditorDirectory(), tree_, {}, &err), qPrintable(err));
    QVERIFY(done.wait(20000));
    QVERIFY(job.truncated());
    // A listing cut off at the limit reports -1 as its status.
    QCOMPARE(job.status(), -1);
  }

  void noInterpreterSaysWhere() {
    EntryListJob job;
    // The trailing slash matters: the expected error is this text with the program name put
    // straight behind it.
    const QString nowhere = TestHome() + QStringLiteral("/nowhere/");
    QString err;
    QVERIFY(!job.start(nowhere, tree_, {}, &err));
    QCOMPARE(err, nowhere + QStringLiteral("tamblo"));
  }

  // The command asks for the directory, from the script's folder, then for a pattern.
  void theCommandAsksFirst() {
    view_->moveCursor(QTextCursor::End);
    QString startedIn;
    DialogAnswers answers{
        [this, &startedIn](QWidget* dialog) {
          if (auto* files = qobject_cast<QFileDialog*>(dialog))
            startedIn = files->directory().absolutePath();
          return DialogAnswers::chooseFile(tree_ + QStringLiteral("/sub dir"))(dialog);
        },
        [](QWidget* dialog) {
          auto* ask = qobject_cast<QInputDialog*>(dialog);
          if (!ask)
            return false;
          // The blanks around the pattern must be dropped, or it would match neither file. The
          // names come out relative to the chosen folder, so "sub dir" is not part of them.
          ask->setTextValue(QStringLiteral(" *.txt "));
          ask->accept();
          return true;
        }};
    frame_->commandAction(ID_EDIT_INSERT_ENTRIES)->trigger();
    QVERIFY2(answered(answers), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(startedIn, QFileInfo(path_).absolutePath());
    QVERIFY(QTest::qWaitFor([this] { return view_->toPlainText() != kText; }, 20000));
    QCOMPARE(view_->toPlainText(), kText + QStringLiteral("deep\\x.txt\n源.txt\n"));
  }

  void cancelledCommandInsertsNothing() {
    // One answer is queued, so asking for a pattern after the cancelled folder dialog would count
    // as unexpected.
    DialogAnswers answers{DialogAnswers::cancel()};
    frame_->commandAction(ID_EDIT_INSERT_ENTRIES)->trigger();
    QVERIFY2(answered(answers), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(view_->toPlainText(), kText);
    QCOMPARE(frame_->statusBar()->currentMessage(), QString());
  }

 private:
  void addFile(const QString& name) const {
    const QString path = tree_ + QLatin1Char('/') + name;
    // A failed check here leaves this helper but not the test that called it.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    writeBytes(path, "text\r\n");
  }

  // Lists `directory` into the active script and waits until the listing is done.
  bool finished(const QString& directory, const QString& pattern) const {
    // Relies on the "正在列出" message being shown before this call returns; otherwise the wait would
    // end at once. False means that 20 seconds were not enough.
    frame_->insertEntryList(directory, pattern);
    return QTest::qWaitFor(
        [this] { return !frame_->statusBar()->currentMessage().startsWith("正在列出"); }, 20000);
  }

  bool inserted(const QString& directory, const QString& pattern) const {
    return finished(directory, pattern) && view_->toPlainText() != kText;
  }

  static bool answered(const DialogAnswers& answers) {
    // An unexpected dialog ends the wait early; done() then decides, so that case returns false
    // without using up the 20 seconds.
    return QTest::qWaitFor([&answers] { return answers.done() || !answers.unexpected().isEmpty(); },
                           20000) &&
           answers.done();
  }

  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
  CTambloGUIView* view_ = nullptr;
  QString tree_;
  QString path_;
};

QTEST_MAIN(EditorEntriesTest)
#include "editor_entries_test.moc"
