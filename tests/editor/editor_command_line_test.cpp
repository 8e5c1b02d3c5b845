// The command line: its parsing, and the start sequence for each form, including
// the shell registration, "Unregister" and the hand-over to a running editor.
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include "app.h"
#include "child_frame.h"
#include "command_line.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "shell_registration.h"
#include "splash_window.h"
#include "view.h"

using Shell = CCommandLineInfo::Shell;
// Checks the parser against a table, then runs real starts in this process and looks at the
// windows, files and exit code they leave. StartEditor reports through its bool whether the editor
// is to keep running. Tests of a hand-over hold one app alive while a second start runs beside it,
// and registration and settings are checked as files under the XDG folders. An answer to a message
// box has to be queued before the start that shows it, because the box blocks inside that call.
Q_DECLARE_METATYPE(Shell)

namespace {

// QSettings on Linux keeps its native file as organisation folder, then application name with
// .conf. Both names here must match the ones the program sets, or the checks look at a file nobody
// writes.
QString SettingsFile() {
  return qEnvironmentVariable("XDG_CONFIG_HOME") +
         QStringLiteral("/Local AppWizard-Generated Applications/TambloGUI.conf");
}

// The variable is read at the call, not once at load, so the path follows whatever init() has set
// up for the running test.
QString DataFile(const QString& relative) {
  return qEnvironmentVariable("XDG_DATA_HOME") + QLatin1Char('/') + relative;
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetUserDirs(); }
  // Queued answers capture a test's locals by reference, so one left over from a failed test must
  // not run later.
  void cleanup() { CancelModalAnswers(); }

  // The first app is gone before its desktop entry is deleted. The second start must write the
  // entry again even though the test leaves the other registration files in place.
  void registrationRenewsOurOwnType() {
    { auto app = StartEditor({"-Automation"}); }
    QFile::remove(DataFile("applications/TambloGUI.desktop"));
    auto app = StartEditor({"-Automation"});
    QVERIFY(QFile::exists(DataFile("applications/TambloGUI.desktop")));
  }

  // A row streams its values in the order the columns are added: arguments, shell, file, printer,
  // splash, embedded, automated. A new column needs a value at the same place in each row.
  void parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Shell>("shell");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("splash");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<bool>("automated");

    QTest::newRow("nothing") << QStringList{} << Shell::FileNew << ""
                             << "" << true << false << false;
    QTest::newRow("path") << QStringList{"a.tmb"} << Shell::FileOpen << "a.tmb"
                          << "" << true << false << false;
    // A leading slash also introduces flags such as /p, so it alone must not make an argument a
    // flag.
    QTest::newRow("absolute path is no flag")
        << QStringList{"/home/me/a.tmb"} << Shell::FileOpen << "/home/me/a.tmb"
        << "" << true << false << false;
    QTest::newRow("print") << QStringList{"/p", "a.tmb"} << Shell::FilePrint << "a.tmb"
                           << "" << true << false << false;
    // Of the three words after the file the printer is compared; the driver and port must at least
    // not replace the file name.
    QTest::newRow("print to") << QStringList{"-pt", "a.tmb", "lp0", "drv", "port"}
                              << Shell::FilePrintTo << "a.tmb"
                              << "lp0" << true << false << false;
    QTest::newRow("dde") << QStringList{"/dde"} << Shell::FileDDE << ""
                         << "" << true << false << false;
    QTest::newRow("Unregister") << QStringList{"/Unregister"} << Shell::AppUnregister << ""
                                << "" << true << false << false;
    QTest::newRow("unregserver any case")
        << QStringList{"-UNREGSERVER"} << Shell::AppUnregister << ""
        << "" << true << false << false;
    QTest::newRow("embedding any case") << QStringList{"-eMbEdDiNg"} << Shell::FileNew << ""
                                        << "" << false << true << false;
    // Flag and path both take effect: the flag turns the splash off, the path still chooses
    // FileOpen.
    QTest::newRow("automation with path")
        << QStringList{"/AUTOMATION", "b.tmb"} << Shell::FileOpen << "b.tmb"
        << "" << false << false << true;
    QTest::newRow("unknown dash flag ignored")
        << QStringList{"-x", "c.tmb"} << Shell::FileOpen << "c.tmb"
        << "" << true << false << false;
    QTest::newRow("second path ignored")
        << QStringList{"c.tmb", "d.tmb"} << Shell::FileOpen << "c.tmb"
        << "" << true << false << false;
  }

  void parse() {
    QFETCH(QStringList, arguments);
    // The list holds no program name: the row without arguments is an empty list, and a path may
    // stand first.
    const CCommandLineInfo info = ParseCommandLine(arguments);
    QTEST(info.shellCommand, "shell");
    QTEST(info.fileName, "file");
    QTEST(info.printerName, "printer");
    QTEST(info.showSplash, "splash");
    QTEST(info.runEmbedded, "embedded");
    QTEST(info.runAutomated, "automated");
  }

  // No argument here means no file; -Automation is passed to keep the splash window away.
  void noArgumentOpensTamb1AndRegisters() {
    bool started = false;
    auto app = StartEditor({"-Automation"}, &started);
    QVERIFY(started);
    QVERIFY(app->mainFrame()->isVisible());
    QCOMPARE(Captions(app->mainFrame()), QStringList{"Tamb1"});
    for (const QString& relative : RegistrationFiles()) {
      QVERIFY2(QFile::exists(DataFile(relative)), qPrintable(relative));
    }
    QFile entry(DataFile("applications/TambloGUI.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    QVERIFY(text.contains("MimeType=application/x-tamblogui-document;"));
    // The quote before %f closes a quoted program path, which lets the desktop entry work when
    // that path contains spaces.
    QVERIFY(text.contains(QCoreApplication::applicationFilePath().toUtf8() + "\" %f"));
  }

  void pathOpensThatScript() {
    const QString path = WriteScript("my script.tmb", "[system_command]\r\necho hi\r\n");
    bool started = false;
    auto app = StartEditor({"-Automation", path}, &started);
    QVERIFY(started);
    QCOMPARE(Captions(app->mainFrame()), QStringList{"my script.tmb"});
    QCOMPARE(app->mainFrame()->activeView()->doc()->pathName(), path);
  }

  // The folder does not exist, so the file can be neither read nor made there. The start must
  // report this, return false and leave a non-zero exit code.
  void unopenablePathEndsTheProgram() {
    const QString path = TestHome() + "/files/no such dir/x.tmb";
    bool reported = false;
    OnNextModal([&](QWidget* message) {
      reported = true;
      QTest::keyClick(message, Qt::Key_Escape);
    });
    // Set to true first, so that a false afterwards can only come from the start itself.
    bool started = true;
    auto app = StartEditor({"-Automation", path}, &started);
    QVERIFY(!started);
    QVERIFY(reported);
    QVERIFY(app->exitCode() != 0);
  }

  void splashOnlyWithoutEmbeddingOrAutomation_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("splash");
    QTest::newRow("plain") << QStringList{} << true;
    QTest::newRow("Automation") << QStringList{"/Automation"} << false;
    QTest::newRow("Embedding") << QStringList{"-Embedding"} << false;
  }

  void splashOnlyWithoutEmbeddingOrAutomation() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, splash);
    auto app = StartEditor(arguments);
    QCOMPARE(CSplashWindow::Current() != nullptr, splash);
    QCOMPARE(Captions(app->mainFrame()), QStringList{"Tamb1"});
    // Current() is shared by the whole process, so a splash left open would still be there for the
    // next test.
    if (CSplashWindow* shown = CSplashWindow::Current()) {
      shown->CloseSplash();
    }
  }

  void unregisterRemovesRegistrationAndSettings() {
    {
      // A normal run first creates what is to be removed. The settings are looked for after this
      // block, once the app has been destroyed.
      auto app = StartEditor({"-Automation"});
      QVERIFY(app->mainFrame()->OpenDocumentFile(WriteScript("x.tmb")));
    }
    // Without these two checks the later absence of the files would prove nothing.
    QVERIFY(QFile::exists(SettingsFile()));
    QVERIFY(QFile::exists(DataFile(RegistrationFiles()[0])));

    QString confirmation;
    OnNextModal([&](QWidget* box) {
      confirmation = static_cast<QMessageBox*>(box)->text();
      QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
    });
    bool started = true;
    { auto app = StartEditor({"/Unregister", "-Automation"}, &started); }
    QVERIFY(!started);
    // -Automation does not silence the confirmation; -Embedding does, as the next test shows.
    QVERIFY(!confirmation.isEmpty());
    QVERIFY(!QFile::exists(SettingsFile()));
    for (const QString& relative : RegistrationFiles()) {
      QVERIFY2(!QFile::exists(DataFile(relative)), qPrintable(relative));
    }
  }

  void unregisterWithEmbeddingIsQuiet() {
    { auto app = StartEditor({"-Automation"}); }
    bool shown = false;
    OnNextModal([&](QWidget* box) {
      shown = true;
      // Closes a box that should not have come, so the test fails at the check below and does not
      // hang.
      box->close();
    });
    bool started = true;
    { auto app = StartEditor({"-unregserver", "-Embedding"}, &started); }
    QVERIFY(!started);
    QVERIFY(!shown);
    QVERIFY(!QFile::exists(DataFile(RegistrationFiles()[1])));
  }

  void secondStartHandsTheFileToTheRunningEditor() {
    auto running = StartEditor({"-Automation"});
    const QString path = WriteScript("handed.tmb", "x");
    bool started = true;
    // The second app must end with exit code 0 and without a main frame. The file reaches the
    // first one through its event loop, hence the retrying comparison.
    auto second = StartEditor({"-Automation", path}, &started);
    QVERIFY(!started);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(!second->mainFrame());
    QTRY_COMPARE(Captions(running->mainFrame()), (QStringList{"Tamb1", "handed.tmb"}));
  }

  // The refusal is shown while the channel's socket goes away; the editor and its
  // unsaved text must outlive both.
  void refusedHandOverKeepsTheRunningEditorsWork() {
    auto running = StartEditor({"-Automation"});
    CTambloGUIView* view = running->mainFrame()->activeView();
    QTest::keyClicks(view, "unsaved");
    QVERIFY(view->doc()->isModified());

    const QString missing = TestHome() + "/files/nul.tmb";
    QString refusal;
    OnNextModal([&](QWidget* box) {
      refusal = static_cast<QMessageBox*>(box)->text();
      QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Ok), Qt::LeftButton);
    });
    bool started = true;
    auto second = StartEditor({"-Automation", missing}, &started);
    QVERIFY(!started);
    QTRY_COMPARE_WITH_TIMEOUT(refusal, "没有找到 " + QDir::toNativeSeparators(missing) + "。",
                              30000);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(Captions(running->mainFrame()), QStringList{"Tamb1*"});  // unsaved
    // The same pointer shows that the view survived and was not closed and opened anew.
    QCOMPARE(running->mainFrame()->activeView(), view);
    QCOMPARE(view->toPlainText(), QStringLiteral("unsaved"));
    QVERIFY(view->doc()->isModified());

    // The channel still takes the next file.
    const QString next = WriteScript("next.tmb", "x");
    auto third = StartEditor({"-Automation", next});
    QTRY_COMPARE(Captions(running->mainFrame()), (QStringList{"Tamb1*", "next.tmb"}));
  }

  void ddeStartsHiddenUntilAFileArrives() {
    bool started = false;
    auto running = StartEditor({"-Automation", "/dde"}, &started);
    QVERIFY(started);
    // With /dde the start succeeds but shows no window and opens no Tamb1; the file handed over
    // later brings the window up as the sole document.
    QVERIFY(!running->mainFrame()->isVisible());
    QVERIFY(Captions(running->mainFrame()).isEmpty());
    const QString path = WriteScript("shell.tmb");
    auto second = StartEditor({"-Automation", path});
    QTRY_VERIFY(running->mainFrame()->isVisible());
    QCOMPARE(Captions(running->mainFrame()), QStringList{"shell.tmb"});
  }
};

QTEST_MAIN(CommandLineTest)
#include "editor_command_line_test.moc"
