// Run: the save step before it, the terminal it starts the interpreter in, and one run
// of the real interpreter.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "dialog_answers.h"
#include "document.h"
#include "editor_directory.h"
#include "run_script.h"
#include "script_files.h"
#include "view.h"

namespace {

// The execute bits are added to the permissions the file already has, so it stays readable for the
// shell named in its first line.
void makeExecutable(const QString& path, const QByteArray& script) {
  writeBytes(path, script);
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

// A terminal that records its working directory and arguments, one file per start;
// `name` is its file name in `dir`.
class RecordingTerminal {
 public:
  // `name` may lead into a folder, as bin/lxterm does, and that folder must exist already. The
  // records go to `dir`/records whatever the name, so two terminals made in the same directory
  // share them, and either one's starts() reports the starts of both.
  explicit RecordingTerminal(const QString& dir, const QString& name = QStringLiteral("term"))
      : program_(dir + QLatin1Char('/') + name), records_(dir + QStringLiteral("/records")) {
    QDir().mkpath(records_);
    // The shell's process ID gives each start its own file. The record is written under .part and
    // then renamed, so a reader looking for .rec files does not meet a half-written one. printf
    // repeats its format for each argument and ends it with a NUL, which keeps blanks, line breaks
    // and empty arguments intact.
    makeExecutable(
        program_,
        "#!/bin/sh\n"
        "f=\"" +
            records_.toUtf8() +
            "/$$\"\n"
            "printf '%s\\0' \"$(pwd)\" \"$@\" > \"$f.part\" && mv \"$f.part\" \"$f.rec\"\n");
  }
  QString program() const { return program_; }
  // Each start: the working directory, then the arguments.
  QList<QStringList> starts() const {
    QList<QStringList> all;
    // The files come sorted by name, that is by process ID, not by time. Callers take at(0) only
    // where a single start is expected.
    for (const QString& name : QDir(records_).entryList({QStringLiteral("*.rec")})) {
      QList<QByteArray> fields = readBytes(records_ + QLatin1Char('/') + name).split('\0');
      // The last field also ends in a NUL, so split leaves one empty piece too many. For a run
      // with an empty script argument the pieces are directory, -e, interpreter, empty, empty;
      // dropping the last one keeps the real empty argument.
      fields.removeLast();
      QStringList start;
      for (const QByteArray& field : fields)
        start << QString::fromUtf8(field);
      all << start;
    }
    return all;
  }

 private:
  QString program_;
  QString records_;
};

QString failures(const DialogAnswers& answers) {
  return answers.unexpected().join(u'\n');
}

QString interpreter() {
  // The name is appended directly, which relies on EditorDirectory() ending in a separator.
  return EditorDirectory() + QStringLiteral("tamblo");
}

}  // namespace

// Each test gets a fresh directory and a recording terminal from init, chooses Run in a view, and
// reads from the terminal's records what was started. Starts are asynchronous, so a test waits for
// the record it expects, and shows that nothing else started by launching a sentinel run and
// looking at what was recorded before it.
class DocumentRunTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void startsTheInterpreterInATerminal_data();
  void startsTheInterpreterInATerminal();
  void savePromptOnRun_data();
  void savePromptOnRun();
  void failedSaveStartsNothing();
  void nothingWithoutInterpreterOrTerminal();
  void findsTheTerminal();
  void systemTerminalIsKnownByItsLink();
  void tellsEachTerminalWhatToRun_data();
  void tellsEachTerminalWhatToRun();
  void runsTheRealInterpreter();

 private:
  // Starts one more run and waits for it: the runs started before it have recorded by
  // then.
  void startsAfterAllRuns(QList<QStringList>* starts);
  // Opens a script at `path` in a view and chooses Run, no dialog expected; the
  // terminal's first start is then in terminal_->starts().
  void runFromAView(const QString& path);

  // Made anew by init for every test and every data row, so records from one do not show up in the
  // next.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<RecordingTerminal> terminal_;
};

void DocumentRunTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("cwd")));
  // The working directory is moved into the temporary tree because a started terminal inherits it
  // and records it, and because relative paths in scripts write there.
  QDir::setCurrent(dir_->filePath(QStringLiteral("cwd")));
  terminal_ = std::make_unique<RecordingTerminal>(dir_->path());
  // The environment belongs to the whole process: the terminals started below inherit it, and a
  // test that changes TERMINAL must point it back here before it uses startsAfterAllRuns.
  qputenv("TERMINAL", terminal_->program().toUtf8());
  qunsetenv("COMSPEC");
}

void DocumentRunTest::cleanup() {
  qunsetenv("TERMINAL");
  terminal_.reset();
  dir_.reset();
}

// A failed QVERIFY here returns from this helper alone, not from the test that called it, so
// callers ask QTest::currentTestFailed() before they go on.
void DocumentRunTest::startsAfterAllRuns(QList<QStringList>* starts) {
  const QString path = dir_->filePath(QStringLiteral("sentinel.tmb"));
  writeBytes(path, "");
  CTambloGUIDoc sentinel;
  CTambloGUIView view(&sentinel);
  QVERIFY(sentinel.openDocument(path, &view));
  QVERIFY(view.runScript(EditorDirectory()));
  // The sentinel is known by its own script path, so the wait looks for this exact record, not for
  // a number of starts. One matching record is then taken out, which leaves just the runs under
  // test.
  const QStringList own{QDir::currentPath(), QStringLiteral("-e"), interpreter(), path};
  QTRY_VERIFY_WITH_TIMEOUT(terminal_->starts().contains(own), 30000);
  *starts = terminal_->starts();
  starts->removeOne(own);
}

// The script's folder must exist already, and nothing may have been started before in the same
// test, since the wait is for exactly one record. The document and view are gone on return; the
// record stays.
void DocumentRunTest::runFromAView(const QString& path) {
  writeBytes(path, "[system_command]\n");
  CTambloGUIDoc doc;
  CTambloGUIView view(&doc);
  view.show();
  QVERIFY(doc.openDocument(path, &view));
  DialogAnswers none;
  view.OnRunScript();
  QTRY_COMPARE_WITH_TIMEOUT(terminal_->starts().size(), 1, 30000);
  QVERIFY2(none.done(), qPrintable(failures(none)));
}

void DocumentRunTest::startsTheInterpreterInATerminal_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("name");
  QTest::newRow("plain") << "scripts"
                         << "run.tmb";
  // Two blanks in a row, so that a path split into words and joined again with single blanks would
  // differ.
  QTest::newRow("blanks") << "my  scripts"
                          << "the script.tmb";
  // A shell that expanded this name would run touch and leave a file y in the working directory;
  // the test looks for that file as well as for the unchanged argument.
  QTest::newRow("quotes and shell signs") << "a \"b\" c"
                                          << "x;$(touch y)'z'.tmb";
  QTest::newRow("Chinese") << QString::fromUtf8("脚本 目录") << QString::fromUtf8("运行.tmb");
}

void DocumentRunTest::startsTheInterpreterInATerminal() {
  QFETCH(QString, folder);
  QFETCH(QString, name);
  QVERIFY(QDir(dir_->path()).mkpath(folder));
  const QString path = dir_->filePath(folder + QLatin1Char('/') + name);
  runFromAView(path);
  if (QTest::currentTestFailed())
    return;
  QCOMPARE(terminal_->starts().at(0),
           (QStringList{QDir::currentPath(), QStringLiteral("-e"), interpreter(), path}));
  QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("y"))));
}

// In the file column a null array means that no file exists when the run is decided, which also
// makes the expected script argument empty. The two refusals, Cancel in the prompt and Cancel in
// Save as, must start nothing and leave the document modified.
void DocumentRunTest::savePromptOnRun_data() {
  QTest::addColumn<bool>("saved");     // the document has a file with "old"
  QTest::addColumn<bool>("modified");  // "new" typed into it
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("starts");
  QTest::addColumn<QByteArray>("file");  // the file when the run starts; null: none
  QTest::addColumn<bool>("stillModified");

  QTest::newRow("new, untouched: no prompt, empty argument")
      << false << false << "" << true << QByteArray() << false;
  QTest::newRow("new, Yes, named") << false << true << "yes" << true << QByteArray("new") << false;
  QTest::newRow("new, Yes, Save as cancelled")
      << false << true << "yes-cancel" << false << QByteArray() << true;
  QTest::newRow("new, No: empty argument") << false << true << "no" << true << QByteArray() << true;
  QTest::newRow("new, Cancel") << false << true << "cancel" << false << QByteArray() << true;
  QTest::newRow("saved, unmodified: no prompt")
      << true << false << "" << true << QByteArray("old") << false;
  // Yes writes the edit before the start, so the file holds "oldnew"; with No in the next row the
  // run goes ahead on "old" and the edit stays unsaved in the view.
  QTest::newRow("saved, Yes") << true << true << "yes" << true << QByteArray("oldnew") << false;
  QTest::newRow("saved, No: file as last saved")
      << true << true << "no" << true << QByteArray("old") << true;
  QTest::newRow("saved, Cancel") << true << true << "cancel" << false << QByteArray("old") << true;
}

void DocumentRunTest::savePromptOnRun() {
  QFETCH(bool, saved);
  QFETCH(bool, modified);
  QFETCH(QString, answer);
  QFETCH(bool, starts);
  QFETCH(QByteArray, file);
  QFETCH(bool, stillModified);
  const QString path = dir_->filePath(QStringLiteral("script.tmb"));

  CTambloGUIDoc doc;
  doc.newDocument(QStringLiteral("Tamb1"));
  CTambloGUIView view(&doc);
  view.show();
  if (saved) {
    writeBytes(path, "old");
    QVERIFY(doc.openDocument(path, &view));
    // Typing must go after the loaded text for the saved file to read "oldnew".
    view.moveCursor(QTextCursor::End);
  }
  if (modified)
    typeText(&view, QStringLiteral("new"));

  DialogAnswers answers;
  if (!answer.isEmpty()) {
    // Both "yes" and "yes-cancel" click Yes here; they part at the Save as dialog that follows for
    // a document without a file.
    answers.add(DialogAnswers::click(answer == QLatin1String("no")       ? QMessageBox::No
                                     : answer == QLatin1String("cancel") ? QMessageBox::Cancel
                                                                         : QMessageBox::Yes));
  }
  if (answer == QLatin1String("yes") && !saved)
    answers.add(DialogAnswers::chooseFile(path));
  if (answer == QLatin1String("yes-cancel"))
    answers.add(DialogAnswers::cancel());

  QCOMPARE(view.runScript(EditorDirectory()), starts);
  QVERIFY2(answers.done(), qPrintable(failures(answers)));
  if (!answer.isEmpty()) {
    const QString name = saved ? QStringLiteral("script.tmb") : QStringLiteral("Tamb1");
    // The prompt names the file if there is one, else the title given by newDocument.
    QCOMPARE(answers.messages().value(0), QStringLiteral("将改动保存到 %1？").arg(name));
  }
  QCOMPARE(doc.isModified(), stillModified);
  QCOMPARE(QFileInfo::exists(path), !file.isNull());
  if (!file.isNull())
    QCOMPARE(readBytes(path), file);

  QList<QStringList> expected;
  if (starts) {
    const QString argument = file.isNull() ? QString() : path;
    expected << QStringList{QDir::currentPath(), QStringLiteral("-e"), interpreter(), argument};
    // The expected start is waited for before the sentinel is launched, so that the sentinel
    // cannot overtake it and leave the list short.
    QTRY_VERIFY_WITH_TIMEOUT(!terminal_->starts().isEmpty(), 30000);
  }
  QList<QStringList> runs;
  startsAfterAllRuns(&runs);
  if (QTest::currentTestFailed())
    return;
  // The whole list is compared, so a second start fails the row as surely as a missing one.
  QCOMPARE(runs, expected);
}

void DocumentRunTest::failedSaveStartsNothing() {
  const QString path = dir_->filePath(QStringLiteral("script.tmb"));
  writeBytes(path, "old");
  CTambloGUIDoc doc;
  CTambloGUIView view(&doc);
  view.show();
  QVERIFY(doc.openDocument(path, &view));
  typeText(&view, QStringLiteral("new"));
  // Something else took the script's place, so it cannot be written.
  QVERIFY(QFile::remove(path));
  // A directory under the script's name makes the save fail whoever runs the test, where file
  // permissions would not stop root.
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("script.tmb")));

  // Yes to the offer to save, then Ok to the error it leads to. A run that went ahead after the
  // failed save would use something other than the text in view.
  DialogAnswers answers{DialogAnswers::click(QMessageBox::Yes),
                        DialogAnswers::click(QMessageBox::Ok)};
  QVERIFY(!view.runScript(EditorDirectory()));
  QVERIFY2(answers.done(), qPrintable(failures(answers)));
  QCOMPARE(answers.messages(), (QStringList{QStringLiteral("将改动保存到 script.tmb？"),
                                            QStringLiteral("对 %1 的存取被拒绝。").arg(path)}));
  QCOMPARE(answers.icons().value(1), QMessageBox::Warning);
  QVERIFY(doc.isModified());
  QCOMPARE(doc.pathName(), path);

  QList<QStringList> runs;
  startsAfterAllRuns(&runs);
  if (QTest::currentTestFailed())
    return;
  QCOMPARE(runs, QList<QStringList>());
}

void DocumentRunTest::nothingWithoutInterpreterOrTerminal() {
  const QString path = dir_->filePath(QStringLiteral("script.tmb"));
  writeBytes(path, "[system_command]\n");
  CTambloGUIDoc doc;
  CTambloGUIView view(&doc);
  view.show();
  QVERIFY(doc.openDocument(path, &view));

  QTemporaryDir empty;
  // A decoy: a program with the .exe ending must not be taken for the interpreter, which is looked
  // up, and reported as lacking, under the plain name.
  makeExecutable(empty.filePath(QStringLiteral("tamblo.exe")), "#!/bin/sh\n");
  DialogAnswers none;
  QString why;
  QVERIFY(!view.runScript(empty.path(), &why));
  QCOMPARE(why, empty.filePath(QStringLiteral("tamblo")));
  QVERIFY(!startInterpreter(empty.path(), path));

  // An interpreter but no terminal anywhere.
  const QByteArray oldPath = qgetenv("PATH");
  qunsetenv("TERMINAL");
  qputenv("PATH", empty.path().toUtf8());
  const bool started = view.runScript(EditorDirectory(), &why);
  // Both variables are put back before the result is checked, because a failing QVERIFY leaves the
  // function at once and would leave PATH pointing at this directory for the tests after it.
  qputenv("PATH", oldPath);
  qputenv("TERMINAL", terminal_->program().toUtf8());
  QVERIFY(!started);
  QCOMPARE(why, QStringLiteral("找不到可用的终端程序（可用环境变量 TERMINAL 指定）"));

  QVERIFY2(none.done(), qPrintable(failures(none)));
  QList<QStringList> runs;
  startsAfterAllRuns(&runs);
  if (QTest::currentTestFailed())
    return;
  QCOMPARE(runs, QList<QStringList>());
}

// Terminals are added from the least preferred to the most, and the earlier ones stay in place, so
// each step shows the newcomer winning: konsole, then xterm, then x-terminal-emulator. TERMINAL
// outranks them when it can be found.
void DocumentRunTest::findsTheTerminal() {
  QTemporaryDir bin;
  const auto place = [&](const char* name) {
    makeExecutable(bin.filePath(QLatin1String(name)), "#!/bin/sh\n");
    return bin.filePath(QLatin1String(name));
  };
  const QStringList path{bin.path()};
  qunsetenv("TERMINAL");
  QCOMPARE(findTerminal(path), QString());
  const QString konsole = place("konsole");
  QCOMPARE(findTerminal(path), konsole);
  const QString xterm = place("xterm");
  QCOMPARE(findTerminal(path), xterm);
  const QString system = place("x-terminal-emulator");
  QCOMPARE(findTerminal(path), system);
  // A bare name in TERMINAL is looked up in the given directories, one that is not there falls
  // back to the usual order, and a full path works from outside them.
  qputenv("TERMINAL", "konsole");
  QCOMPARE(findTerminal(path), konsole);
  qputenv("TERMINAL", "no-such-terminal");
  QCOMPARE(findTerminal(path), system);
  qputenv("TERMINAL", terminal_->program().toUtf8());
  QCOMPARE(findTerminal(path), terminal_->program());
}

void DocumentRunTest::systemTerminalIsKnownByItsLink() {
  // As the system sets it up: x-terminal-emulator -> alternatives -> lxterm, which
  // starts xterm.
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("bin")));
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("alternatives")));
  // Shares its records with terminal_, being made in the same directory, which is why
  // terminal_->starts() below sees this terminal's start.
  const RecordingTerminal lxterm(dir_->path(), QStringLiteral("bin/lxterm"));
  const QString chosen = dir_->filePath(QStringLiteral("alternatives/x-terminal-emulator"));
  const QString system = dir_->filePath(QStringLiteral("bin/x-terminal-emulator"));
  QVERIFY(QFile::link(lxterm.program(), chosen));
  QVERIFY(QFile::link(chosen, system));
  qunsetenv("TERMINAL");
  // The link itself is returned, not what it points to. Its target matters only when the arguments
  // are chosen.
  QCOMPARE(findTerminal({dir_->filePath(QStringLiteral("bin"))}), system);
  qputenv("TERMINAL", system.toUtf8());

  const QString path = dir_->filePath(QString::fromUtf8("运行.tmb"));
  runFromAView(path);
  if (QTest::currentTestFailed())
    return;
  // The xterm options can only come from following both links to the name lxterm; the link's own
  // name would give a plain -e, as in the unresolvable row of the next test.
  QCOMPARE(terminal_->starts().at(0),
           (QStringList{QDir::currentPath(), QStringLiteral("-maximized"), QStringLiteral("-fa"),
                        QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("-e"),
                        interpreter(), path}));
  qputenv("TERMINAL", terminal_->program().toUtf8());
}

void DocumentRunTest::tellsEachTerminalWhatToRun_data() {
  QTest::addColumn<QString>("terminal");
  QTest::addColumn<QStringList>("before");
  const QStringList xterm{"-maximized", "-fa", "WenQuanYi Micro Hei Mono", "-e"};
  QTest::newRow("xterm") << "/usr/bin/xterm" << xterm;
  QTest::newRow("uxterm") << "/usr/bin/uxterm" << xterm;
  QTest::newRow("lxterm") << "/usr/bin/lxterm" << xterm;
  // After -- here, and after -x in the next row, the rest of the command line is the command,
  // already split into arguments, so a path with blanks needs no quoting.
  QTest::newRow("gnome-terminal") << "/usr/bin/gnome-terminal" << QStringList{"--maximize", "--"};
  QTest::newRow("xfce4-terminal") << "xfce4-terminal" << QStringList{"--maximize", "-x"};
  // The path does not exist, so there is no link to follow and the arguments fall back to those of
  // an unknown terminal.
  QTest::newRow("x-terminal-emulator, not a link")
      << "/no/such/dir/x-terminal-emulator" << QStringList{"-e"};
  QTest::newRow("any other") << "/opt/term" << QStringList{"-e"};
}

void DocumentRunTest::tellsEachTerminalWhatToRun() {
  QFETCH(QString, terminal);
  QFETCH(QStringList, before);
  const QStringList command{QStringLiteral("/bin/tamblo"), QStringLiteral("/a b/c.tmb")};
  // The command follows as separate list entries: /a b/c.tmb must stay one argument with its
  // blank, not be joined into a command string.
  QCOMPARE(terminalArguments(terminal, command), before + command);
}

void DocumentRunTest::runsTheRealInterpreter() {
  // The test needs the built interpreter next to the editor, and says so here instead of timing
  // out later.
  QVERIFY(QFileInfo(interpreter()).isExecutable());
  // This terminal runs what it is given, with no keyboard, so the closing pause ends.
  const QString done = dir_->filePath(QStringLiteral("done"));
  const QString log = dir_->filePath(QStringLiteral("output"));
  const QString runner = dir_->filePath(QStringLiteral("runner"));
  // The runner drops the leading -e and runs the rest with its output going to the log. The exit
  // status is written to a .part file and renamed last, so once `done` exists both it and the log
  // are complete.
  makeExecutable(runner,
                 "#!/bin/sh\n"
                 "[ \"$1\" = -e ] && shift\n"
                 "\"$@\" </dev/null >\"" +
                     log.toUtf8() +
                     "\" 2>&1\n"
                     "echo $? > \"" +
                     done.toUtf8() +
                     ".part\"\n"
                     "mv \"" +
                     done.toUtf8() + ".part\" \"" + done.toUtf8() + "\"\n");
  qputenv("TERMINAL", runner.toUtf8());

  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("my scripts")));
  const QString path = dir_->filePath(QStringLiteral("my scripts/make it.tmb"));
  CTambloGUIDoc doc;
  doc.newDocument(QStringLiteral("Tamb1"));
  CTambloGUIView view(&doc);
  view.show();
  typeText(&view, QStringLiteral("[system_command]\necho ran> made.txt\n"));

  // Run offers to save; Yes, and the new script gets its name.
  DialogAnswers answers{DialogAnswers::click(QMessageBox::Yes), DialogAnswers::chooseFile(path)};
  view.OnRunScript();
  QVERIFY2(answers.done(), qPrintable(failures(answers)));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(done), 30000);

  // The script's relative paths resolve against the editor's working directory.
  QCOMPARE(readBytes(QDir::current().filePath(QStringLiteral("made.txt"))), QByteArray("ran\n"));
  // The output must begin with the closing pause, which means the script printed nothing before
  // it: its echo went to made.txt. The exit status is there for the failure message.
  const QByteArray output = readBytes(log);
  QVERIFY2(output.startsWith("Press any key") && !output.contains("failed"),
           (output + " exit status " + readBytes(done)).constData());
}

QTEST_MAIN(DocumentRunTest)
#include "document_run_test.moc"
