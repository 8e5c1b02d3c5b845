// Settings: the recent-file list written on the way out and read at start, the
// File menu built from it, and the preview page count.
#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QtTest>

#include "app.h"
#include "commands.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "recent_files.h"
#include "view.h"

namespace {

// Runs the editor against a settings file in the test's own directories and checks what it writes
// there and what it makes of it at the next start. Settings opens the same store as the editor by
// organisation and application name, so a test can read or prepare the list from outside. Editors
// are confined to inner blocks where their destruction must write the file before the test looks
// at it. FileMenu takes the first menu of the menu bar, and its items are compared as text and
// command number.
std::unique_ptr<QSettings> Settings() {
  return std::make_unique<QSettings>(QStringLiteral("Local AppWizard-Generated Applications"),
                                     QStringLiteral("TambloGUI"));
}

QMenu* FileMenu(const CMainFrame* frame) {
  return frame->menuBar()->actions().value(0)->menu();
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetUserDirs(); }
  void cleanup() { CancelModalAnswers(); }

  void settingsFileLivesUnderTheCompanyName() {
    const QString expected =
        qEnvironmentVariable("XDG_CONFIG_HOME") +
        QStringLiteral("/Local AppWizard-Generated Applications/TambloGUI.conf");
    QCOMPARE(Settings()->fileName(), expected);
    {
      auto app = StartEditor({"-Automation"});
      // The opened script gives the list an entry to save; the file is looked for only after this
      // block has destroyed the editor.
      QVERIFY(app->mainFrame()->OpenDocumentFile(WriteScript("a.tmb")));
    }
    QVERIFY(QFile::exists(expected));
  }

  void emptyListShowsTheGrayedItem() {
    auto app = StartEditor({"-Automation"});
    const QStringList items = MenuItems(FileMenu(app->mainFrame()));
    // The placeholder carries the command number of the first recent file, so it is that command's
    // action that must be disabled.
    QVERIFY(items.contains(MenuEntry("最近文件", ID_FILE_MRU_FILE1)));
    QVERIFY(!app->mainFrame()->commandAction(ID_FILE_MRU_FILE1)->isEnabled());
  }

  void recentFilesWrittenAndReadBack() {
    QStringList paths;
    for (const char* name : {"1.tmb", "2.tmb", "3.tmb", "4.tmb", "5.tmb"}) {
      // Each script contains its own name, which later shows which file was really opened.
      paths.append(QDir::toNativeSeparators(WriteScript(name, name)));
    }
    {
      auto app = StartEditor({"-Automation"});
      for (const QString& path : paths) {
        QVERIFY(app->mainFrame()->OpenDocumentFile(path));
      }
      // Opened again after its window was closed: it moves to the top.
      app->mainFrame()->mdiArea()->closeAllSubWindows();
      // Opening 1 to 5 leaves 5, 4, 3, 2, as the list holds four and 1 drops out. Opening 2 again
      // moves it up without a duplicate, giving 2, 5, 4, 3, or indices 1, 4, 3, 2 in paths.
      QVERIFY(app->mainFrame()->OpenDocumentFile(paths[1]));
    }
    auto settings = Settings();
    settings->beginGroup("Recent File List");
    QCOMPARE(settings->childKeys(), (QStringList{"File1", "File2", "File3", "File4"}));
    QCOMPARE(settings->value("File1").toString(), paths[1]);
    QCOMPARE(settings->value("File2").toString(), paths[4]);
    QCOMPARE(settings->value("File3").toString(), paths[3]);
    QCOMPARE(settings->value("File4").toString(), paths[2]);
    settings->endGroup();

    // Files of the current directory are shown by their bare names.
    QVERIFY(QDir::setCurrent(TestHome() + "/files"));
    auto app = StartEditor({"-Automation"});
    const QStringList items = MenuItems(FileMenu(app->mainFrame()));
    const qsizetype first = items.indexOf(MenuEntry("&1 2.tmb", ID_FILE_MRU_FILE1));
    QVERIFY2(first > 0, qPrintable(items.join('|')));
    // Five items are taken: the four files with consecutive command numbers and the separator that
    // must follow them directly.
    QCOMPARE(items.mid(first, 5), (QStringList{MenuEntry("&1 2.tmb", ID_FILE_MRU_FILE1),
                                               MenuEntry("&2 5.tmb", ID_FILE_MRU_FILE1 + 1),
                                               MenuEntry("&3 4.tmb", ID_FILE_MRU_FILE1 + 2),
                                               MenuEntry("&4 3.tmb", ID_FILE_MRU_FILE1 + 3), "-"}));
    QVERIFY(!items.contains(MenuEntry("最近文件", ID_FILE_MRU_FILE1)));
    QCOMPARE(app->mainFrame()->commandAction(ID_FILE_MRU_FILE1 + 1)->statusTip(),
             QStringLiteral("打开该文档"));

    // Offset 2 is the third entry, 4.tmb, which is paths[3].
    app->mainFrame()->commandAction(ID_FILE_MRU_FILE1 + 2)->trigger();
    QCOMPARE(app->mainFrame()->activeView()->doc()->pathName(),
             QDir::fromNativeSeparators(paths[3]));
    QCOMPARE(app->mainFrame()->activeView()->toPlainText(), QStringLiteral("4.tmb"));
  }

  void displayNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("shown");
    QTest::newRow("in the current directory") << "/srv/scripts/site.tmb"
                                              << "/srv/scripts"
                                              << "site.tmb";
    QTest::newRow("short path") << "/srv/scripts/site.tmb"
                                << "/tmp"
                                << "/srv/scripts/site.tmb";
    // The path has exactly 30 characters and is still shown whole, so the limit is inclusive.
    QTest::newRow("exactly 30") << "/home/me/scripts/abcdefghi.tmb"
                                << "/tmp"
                                << "/home/me/scripts/abcdefghi.tmb";
    // At 36 characters this one is too long. Keeping "/sites" as well would give 32, so it goes
    // too, and the result has 26.
    QTest::newRow("middle left out") << "/home/me/jobs/sites/scripts/site.tmb"
                                     << "/tmp"
                                     << "/home/.../scripts/site.tmb";
    // The shortened form still has 37 characters: the file name is never cut, even when it breaks
    // the limit.
    QTest::newRow("only the name fits") << "/home/me/jobs/a-very-long-script-name.tmb"
                                        << "/tmp"
                                        << "/home/.../a-very-long-script-name.tmb";
  }

  void displayNames() {
    QFETCH(QString, path);
    QFETCH(QString, current);
    // QTEST compares with the "shown" column of the current data row.
    QTEST(RecentFileDisplayName(path, current), "shown");
  }

  void missingRecentFileLeavesTheList() {
    const QString gone = WriteScript("gone.tmb");
    const QString kept = WriteScript("kept.tmb");
    {
      // The block ends the settings object, so both entries are written out before the editor
      // starts and reads them.
      auto settings = Settings();
      settings->setValue("Recent File List/File1", gone);
      settings->setValue("Recent File List/File2", kept);
    }
    // Removed after it was listed, so the entry is there at start but its file is not.
    QFile::remove(gone);
    // Makes the remaining entry appear by its bare name, as the check below expects.
    QVERIFY(QDir::setCurrent(TestHome() + "/files"));
    auto app = StartEditor({"-Automation"});
    OnNextModal([](QWidget* message) { QTest::keyClick(message, Qt::Key_Escape); });
    app->mainFrame()->commandAction(ID_FILE_MRU_FILE1)->trigger();
    const QStringList items = MenuItems(FileMenu(app->mainFrame()));
    // The second entry has moved up: it now has number 1 and the first command.
    QVERIFY2(items.contains(MenuEntry("&1 kept.tmb", ID_FILE_MRU_FILE1)),
             qPrintable(items.join('|')));
    QVERIFY(!items.join('|').contains("gone.tmb"));
  }
};

QTEST_MAIN(SettingsTest)
#include "editor_settings_test.moc"
