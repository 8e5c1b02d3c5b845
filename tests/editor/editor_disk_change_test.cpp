// Files changed by other programs under open documents: reloaded when unedited, asked
// about when edited, asked about again before a save would replace them; and a file
// reached through a link opening as the document of its real path.
#include <sys/stat.h>
#include <QFile>
#include <QMdiArea>
#include <QTextBlock>
#include <QtTest>

#include "app.h"
#include "commands.h"
#include "dialog_answers.h"
#include "disk_watch.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "script_files.h"
#include "view.h"

namespace {

constexpr char kOriginal[] = "line1\nline2\nline3\n";
constexpr char kChanged[] = "line1\nline2\nline3\nline4\n";

// How another program writes: in place, or a new file renamed over the old one.
void writeElsewhere(const QString& path, const QByteArray& bytes, bool replace) {
  if (!replace) {
    writeBytes(path, bytes);
    return;
  }
  const QString temporary = path + QStringLiteral(".new");
  writeBytes(temporary, bytes);
  QVERIFY(std::rename(QFile::encodeName(temporary), QFile::encodeName(path)) == 0);
}

void putCaretOnLine(CTambloGUIView* view, int line) {
  view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(line)));
}

}  // namespace

class DiskChangeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    path_ = WriteScript(QStringLiteral("watched.tmb"), kOriginal);
    app_ = StartEditor({QStringLiteral("-Automation"), path_});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    view_ = frame_->activeView();
    QVERIFY(view_);
  }
  void cleanup() { app_.reset(); }

  void uneditedDocumentIsReloadedKeepingTheCaretLine_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("written in place") << false;
    QTest::newRow("renamed over") << true;
  }
  void uneditedDocumentIsReloadedKeepingTheCaretLine() {
    QFETCH(bool, replace);
    DialogAnswers none;
    putCaretOnLine(view_, 2);
    writeElsewhere(path_, kChanged, replace);
    QTRY_COMPARE(view_->toPlainText(), QString::fromLatin1(kChanged));
    QCOMPARE(view_->textCursor().blockNumber(), 2);
    QVERIFY(!view_->doc()->isModified());
    // Watched still, though the file it watched was replaced: written in place now,
    // only the file's own watch can tell.
    writeElsewhere(path_, kOriginal, false);
    QTRY_COMPARE(view_->toPlainText(), QString::fromLatin1(kOriginal));
    QVERIFY2(none.done(), qPrintable(none.unexpected().join('\n')));
  }

  // Emptied is changed too, and the caret goes to the one line left.
  void emptiedFileIsReloaded() {
    putCaretOnLine(view_, 2);
    writeBytes(path_, {});
    QTRY_COMPARE(view_->toPlainText(), QString());
    QCOMPARE(view_->textCursor().blockNumber(), 0);
    QVERIFY(!view_->doc()->isModified());
  }

  void editedDocumentAsks_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("modified");
    QTest::newRow("reload") << int(QMessageBox::Yes) << QString::fromLatin1(kChanged) << false;
    QTest::newRow("keep mine") << int(QMessageBox::No) << QStringLiteral("mine\n") + kOriginal
                               << true;
  }
  void editedDocumentAsks() {
    QFETCH(int, button);
    QFETCH(QString, text);
    QFETCH(bool, modified);
    typeText(view_, QStringLiteral("mine\n"));
    DialogAnswers answers{DialogAnswers::click(QMessageBox::StandardButton(button))};
    writeElsewhere(path_, kChanged, true);
    QTRY_VERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(answers.messages(),
             QStringList{QStringLiteral(
                 "watched.tmb 已被其他程序改动。\n要重新载入它并放弃这里的修改吗？")});
    QCOMPARE(view_->toPlainText(), text);
    QCOMPARE(view_->doc()->isModified(), modified);
    // Asked once: a touch that leaves the bytes as they are asks nothing more.
    writeElsewhere(path_, kChanged, false);
    QTest::qWait(DiskWatch::kSettleMs * 4);
    QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
  }

  void saveOverAChangedFileAsksFirst_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("save") << int(QMessageBox::Save) << QByteArray("mine\nline1\nline2\nline3\n");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << QByteArray(kChanged);
  }
  void saveOverAChangedFileAsksFirst() {
    QFETCH(int, button);
    QFETCH(QByteArray, file);
    typeText(view_, QStringLiteral("mine\n"));
    DialogAnswers answers{DialogAnswers::click(QMessageBox::StandardButton(button))};
    if (button == QMessageBox::Cancel)  // the change is then told too
      answers.add(DialogAnswers::click(QMessageBox::No));
    writeElsewhere(path_, kChanged, false);
    // Saved before the watcher tells: the save itself must see the change.
    frame_->commandAction(ID_FILE_SAVE)->trigger();
    QTRY_VERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    QVERIFY(answers.messages().value(0).startsWith(
        QStringLiteral("%1 在读入后已被其他程序改动。").arg(QDir::toNativeSeparators(path_))));
    QCOMPARE(readBytes(path_), file);
    QCOMPARE(view_->doc()->isModified(), button == QMessageBox::Cancel);
  }

  void ownSavesAskNothing() {
    DialogAnswers none;
    typeText(view_, QStringLiteral("mine\n"));
    frame_->commandAction(ID_FILE_SAVE)->trigger();
    QCOMPARE(readBytes(path_), QByteArray("mine\nline1\nline2\nline3\n"));
    // Our save replaced the file: a later change by another program is still seen.
    writeElsewhere(path_, kOriginal, false);
    QTRY_COMPARE(view_->toPlainText(), QString::fromLatin1(kOriginal));
    QVERIFY2(none.done(), qPrintable(none.unexpected().join('\n')));
  }

  // A FIFO put in the file's place is not read: the editor would wait for a writer.
  void aFifoInTheFilesPlaceIsLeftAlone() {
    // For the file that comes after the FIFO; taken by a question about the FIFO, the
    // reload would fail and say so.
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Yes)};
    typeText(view_, QStringLiteral("mine\n"));
    QVERIFY(QFile::remove(path_));
    QCOMPARE(::mkfifo(QFile::encodeName(path_), 0600), 0);
    QTest::qWait(DiskWatch::kSettleMs * 4);
    QCOMPARE(view_->toPlainText(), QStringLiteral("mine\n") + kOriginal);
    QVERIFY(QFile::remove(path_));
    writeElsewhere(path_, kChanged, false);  // a file again: told as a change
    QTRY_VERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    QCOMPARE(view_->toPlainText(), QString::fromLatin1(kChanged));
  }

  void linkAndRealPathAreOneDocument() {
    const QString link = TestHome() + QStringLiteral("/files/link.tmb");
    QVERIFY(QFile::link(path_, link));
    QCOMPARE(frame_->OpenDocumentFile(link), view_->doc());
    QCOMPARE(frame_->mdiArea()->subWindowList().size(), 1);

    // The other way round: opened through the link first.
    app_.reset();
    app_ = StartEditor({QStringLiteral("-Automation"), link});
    frame_ = app_->mainFrame();
    CTambloGUIDoc* doc = frame_->activeView()->doc();
    QCOMPARE(frame_->OpenDocumentFile(path_), doc);
    QCOMPARE(frame_->mdiArea()->subWindowList().size(), 1);
    // Saved through the link, the link stays and its file changes.
    typeText(frame_->activeView(), QStringLiteral("mine\n"));
    frame_->commandAction(ID_FILE_SAVE)->trigger();
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(path_), QByteArray("mine\nline1\nline2\nline3\n"));
  }

 private:
  QString path_;
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
  CTambloGUIView* view_ = nullptr;
};

QTEST_MAIN(DiskChangeTest)
#include "editor_disk_change_test.moc"
