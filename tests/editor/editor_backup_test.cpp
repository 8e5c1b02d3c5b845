// Unsaved text kept while the editor runs and offered back after it was killed; the
// scripts and window of the last session. The kill is real: the test runs itself as
// an editor, waits for its backup and sends it SIGKILL.
#include <QDir>
#include <QDirIterator>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QtTest>
#include <cstdio>

#include "app.h"
#include "backup_file.h"
#include "backup_store.h"
#include "child_frame.h"
#include "commands.h"
#include "dialog_answers.h"
#include "document.h"
#include "document_backup.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "script_files.h"
#include "view.h"

namespace {

constexpr char kEditThenWait[] = "--edit-then-wait";
constexpr char kTyped[] = "kept\n";

// Every backup file under the backup root, of whichever editor.
QStringList BackupFiles() {
  QStringList files;
  QDirIterator it(BackupRoot(), {QStringLiteral("*.backup")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    files.append(it.next());
  return files;
}

// The editor that gets killed: opens `path` (or an untitled script), types, and
// waits once its backup is on disk.
int EditThenWait(const QString& path) {
  QStringList arguments{QStringLiteral("-Automation")};
  if (!path.isEmpty())
    arguments.append(path);
  auto app = StartEditor(arguments);
  typeText(app->mainFrame()->activeView(), QString::fromLatin1(kTyped));
  if (!QTest::qWaitFor([] { return !BackupFiles().isEmpty(); }, 20000))
    return 2;
  std::puts("kept");
  std::fflush(stdout);
  return QApplication::exec();
}

// Runs EditThenWait in a process of its own and kills it with SIGKILL.
bool EditAndKill(const QString& path) {
  QProcess editor;
  editor.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kEditThenWait), path});
  if (!editor.waitForStarted())
    return false;
  QByteArray said;
  while (!said.contains("kept") && editor.waitForReadyRead(30000))
    said += editor.readAllStandardOutput();
  editor.kill();
  editor.waitForFinished();
  return said.contains("kept") && editor.exitStatus() == QProcess::CrashExit;
}

CTambloGUIDoc* DocumentTitled(const CMainFrame* frame, const QString& title) {
  for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
    if (auto* child = qobject_cast<CChildFrame*>(window); child->doc()->title() == title)
      return child->doc();
  }
  return nullptr;
}

}  // namespace

class BackupTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetUserDirs(); }
  void cleanup() { app_.reset(); }

  void recordsComeBackAsWritten() {
    const QString file = TestHome() + QStringLiteral("/record.backup");
    const BackupRecord written{QStringLiteral("/tmp/odd\nname \"q\" 源.tmb"),
                               QStringLiteral("x"),
                               {ScriptEncoding::Gb18030, false, "\r\n"},
                               QStringLiteral("第一行\n\n[copy_file]\n")};
    QCOMPARE(WriteBackup(file, written), QString());
    const std::optional<BackupRecord> read = ReadBackup(file);
    QVERIFY(read);
    QCOMPARE(read->path, written.path);
    QCOMPARE(read->title, written.title);
    QVERIFY(read->format == written.format);
    QCOMPARE(read->text, written.text);
    // Not a backup, or one cut short in its header: nothing.
    for (const QByteArray& bytes :
         {QByteArray("hello\n"), QByteArray("TambloGUI backup 1\npath: x")}) {
      writeBytes(file, bytes);
      QVERIFY(!ReadBackup(file));
    }
    QCOMPARE(WriteBackup(TestHome() + QStringLiteral("/missing/dir/x.backup"), written).isEmpty(),
             false);
  }

  void backupFollowsTheDocument() {
    const QString path = WriteScript(QStringLiteral("edited.tmb"), "old\n");
    app_ = StartEditor({QStringLiteral("-Automation"), path});
    CTambloGUIView* view = app_->mainFrame()->activeView();
    typeText(view, QString::fromLatin1(kTyped));
    QTRY_COMPARE_WITH_TIMEOUT(BackupFiles().size(), 1, DocumentBackup::kDelayMs * 5);
    const std::optional<BackupRecord> record = ReadBackup(BackupFiles().value(0));
    QVERIFY(record);
    QCOMPARE(record->path, path);
    QCOMPARE(record->text, QStringLiteral("kept\nold\n"));
    app_->mainFrame()->commandAction(ID_FILE_SAVE)->trigger();
    QCOMPARE(BackupFiles(), QStringList());
    // Edited again, then closed without saving: gone too.
    typeText(view, QStringLiteral("x"));
    view->doc()->findChild<DocumentBackup*>()->writeNow();
    QCOMPARE(BackupFiles().size(), 1);
    DialogAnswers answers{DialogAnswers::click(QMessageBox::No)};
    app_->mainFrame()->commandAction(ID_FILE_CLOSE)->trigger();
    QVERIFY(answers.done());
    QTRY_COMPARE(BackupFiles(), QStringList());
  }

  void aLiveEditorsBackupsAreNotOffered() {
    BackupStore running;
    QCOMPARE(WriteBackup(running.newBackupFile(), {{}, QStringLiteral("Tamb1"), {}, "x"}),
             QString());
    BackupStore beside;
    QVERIFY(beside.leftBehind().empty());
    // A killed editor's backups, while one editor offers them, are not offered by another.
    const QString left = BackupRoot() + QStringLiteral("/1-1");
    QVERIFY(QDir().mkpath(left));
    QCOMPARE(
        WriteBackup(left + QStringLiteral("/1.backup"), {{}, QStringLiteral("Tamb1"), {}, "x"}),
        QString());
    const std::vector<LeftBackups> offered = beside.leftBehind();
    QCOMPARE(offered.size(), size_t(1));
    QCOMPARE(offered[0].files, QStringList{left + QStringLiteral("/1.backup")});
    BackupStore third;
    QVERIFY(third.leftBehind().empty());
  }

  void restoreAfterAKill_data() {
    QTest::addColumn<bool>("titled");
    QTest::addColumn<bool>("linked");  // edited through a link, opened again by its real path
    QTest::addColumn<int>("button");
    QTest::newRow("script, restored") << true << false << int(QMessageBox::Yes);
    QTest::newRow("untitled, restored") << false << false << int(QMessageBox::Yes);
    QTest::newRow("script by a link, restored into it") << true << true << int(QMessageBox::Yes);
    QTest::newRow("script, discarded") << true << false << int(QMessageBox::Discard);
    QTest::newRow("script, later") << true << false << int(QMessageBox::Cancel);
  }
  void restoreAfterAKill() {
    QFETCH(bool, titled);
    QFETCH(bool, linked);
    QFETCH(int, button);
    const QString path = titled ? WriteScript(QStringLiteral("lost.tmb"), "old\n") : QString();
    const QString link = TestHome() + QStringLiteral("/files/link.tmb");
    QVERIFY(!linked || QFile::link(path, link));
    QVERIFY(EditAndKill(linked ? link : path));
    QCOMPARE(BackupFiles().size(), 1);
    // As a kill in the middle of writing a backup leaves its temporary.
    const QString killedDir = QFileInfo(BackupFiles().value(0)).absolutePath();
    writeBytes(killedDir + QStringLiteral("/1.backup.Xq3ZaB"), "half");

    auto answers = std::make_unique<DialogAnswers>(std::initializer_list<DialogAnswers::Answer>{
        DialogAnswers::click(QMessageBox::StandardButton(button))});
    app_ = StartEditor(linked ? QStringList{QStringLiteral("-Automation"), path}
                              : QStringList{QStringLiteral("-Automation")});
    QTRY_VERIFY2(answers->done(), qPrintable(answers->unexpected().join('\n')));
    const QString shown = titled ? QDir::toNativeSeparators(linked ? link : path)
                                 : QStringLiteral("Tamb1（未保存过）");
    QCOMPARE(answers->messages(),
             QStringList{QStringLiteral("TambloGUI 上次没有正常退出，下列文档的改动尚未保存：\n\n%1"
                                        "\n\n要恢复这些改动吗？")
                             .arg(shown)});
    CMainFrame* frame = app_->mainFrame();
    if (button != QMessageBox::Yes) {
      QCOMPARE(Captions(frame), QStringList{QStringLiteral("Tamb1")});
      app_.reset();
      answers.reset();  // it would take the next question for one too many
      // Later: asked again at the next start; discarded: gone.
      DialogAnswers again{DialogAnswers::click(QMessageBox::Discard)};
      app_ = StartEditor({QStringLiteral("-Automation")});
      if (button == QMessageBox::Cancel) {
        QTRY_VERIFY(again.done());
      } else {
        QTest::qWait(200);
        QVERIFY(!again.done());
      }
      QCOMPARE(BackupFiles(), QStringList());
      QVERIFY(!QFileInfo::exists(killedDir));
      return;
    }
    QVERIFY(!QFileInfo::exists(killedDir));
    // Into the window of the script when it is open already, else one of its own.
    const QStringList captions =
        linked ? QStringList{"lost.tmb*"} : QStringList{"Tamb1", titled ? "lost.tmb*" : "Tamb2*"};
    QCOMPARE(Captions(frame), captions);
    const QString title = titled ? QStringLiteral("lost.tmb") : QStringLiteral("Tamb2");
    CTambloGUIDoc* doc = DocumentTitled(frame, title);
    QVERIFY(doc);
    QVERIFY(doc->isModified());
    QCOMPARE(doc->pathName(), path.isEmpty() ? QString() : path);
    QCOMPARE(doc->text(), titled ? QStringLiteral("kept\nold\n") : QString::fromLatin1(kTyped));
    if (titled)
      QCOMPARE(readBytes(path), QByteArray("old\n"));
    // The killed editor's backup made way for ours, written at once.
    const QStringList files = BackupFiles();
    QCOMPARE(files.size(), 1);
    QCOMPARE(ReadBackup(files[0])->text, doc->text());
  }

  // Left without a lock, as by an editor killed before it took one; more than a box
  // can list.
  void manyBackupsAreListedShort() {
    const QString left = BackupRoot() + QStringLiteral("/1-1");
    QVERIFY(QDir().mkpath(left));
    QStringList names;
    for (int i = 1; i <= 12; ++i) {
      const QString path = QStringLiteral("/scripts/%1.tmb").arg(i, 2, 10, QLatin1Char('0'));
      QCOMPARE(WriteBackup(left + QStringLiteral("/%1.backup").arg(i, 2, 10, QLatin1Char('0')),
                           {path, {}, {}, QStringLiteral("x")}),
               QString());
      names.append(path);
    }
    DialogAnswers answers{DialogAnswers::click(QMessageBox::Discard)};
    app_ = StartEditor({QStringLiteral("-Automation")});
    QTRY_VERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    const QString message = answers.messages().value(0);
    QVERIFY2(message.contains(names.mid(0, 10).join('\n') + QStringLiteral("\n……（共 12 个文档）")),
             qPrintable(message));
    QVERIFY(!message.contains(names[10]));
    QVERIFY(!QFileInfo::exists(left));
  }

  void workspaceComesBack() {
    const QString a = WriteScript(QStringLiteral("a.tmb"), "a");
    const QString b = WriteScript(QStringLiteral("b.tmb"), "b");
    // Wider than the status bar's panes need, which the window never goes below.
    const QRect place(40, 50, 900, 600);
    {
      app_ = StartEditor({QStringLiteral("-Automation"), a});
      QVERIFY(app_->mainFrame()->OpenDocumentFile(b));
      app_->mainFrame()->setGeometry(place);
      QVERIFY(app_->mainFrame()->close());
      app_.reset();
    }
    app_ = StartEditor({QStringLiteral("-Automation")});
    QCOMPARE(Captions(app_->mainFrame()), (QStringList{"a.tmb", "b.tmb", "Tamb1"}));
    QCOMPARE(app_->mainFrame()->geometry().size(), place.size());
    app_.reset();
    // A script named on the command line opens alone.
    app_ = StartEditor({QStringLiteral("-Automation"), b});
    QCOMPARE(Captions(app_->mainFrame()), QStringList{"b.tmb"});
  }

 private:
  std::unique_ptr<CTambloGUIApp> app_;
};

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc == 3 && qstrcmp(argv[1], kEditThenWait) == 0)
    return EditThenWait(QString::fromLocal8Bit(argv[2]));
  BackupTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "editor_backup_test.moc"
