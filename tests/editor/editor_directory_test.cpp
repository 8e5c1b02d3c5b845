// Where the editor looks for its help file: beside itself as built, else where a
// package installs it.
#include <QtTest>

#include "editor_directory.h"

// Puts empty files where a table row says, under a fresh temporary root, and checks which help
// file path HelpFileFor gives for that root's bin folder.
class EditorDirectoryTest : public QObject {
  Q_OBJECT

 private slots:
  void helpFile_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("found");
    const QString beside = QStringLiteral("bin/tamblo.chm");
    const QString installed = QStringLiteral("share/tamblo/tamblo.chm");
    QTest::newRow("beside the program") << QStringList{beside} << beside;
    QTest::newRow("installed") << QStringList{installed} << installed;
    QTest::newRow("both: beside first") << QStringList{beside, installed} << beside;
    QTest::newRow("neither: beside, to fail") << QStringList{} << beside;
    // Creating a file below tamblo.chm makes tamblo.chm itself a folder, so a test for mere
    // existence would wrongly pick it.
    QTest::newRow("a directory is no file") << QStringList{installed + "/x"} << beside;
  }

  void helpFile() {
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The bin folder has to exist in the rows that put nothing into it too.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
    for (const QString& relative : present) {
      const QString path = root.filePath(relative);
      QVERIFY(QDir().mkpath(QFileInfo(path).path()));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // With no file at all the path beside the program is still expected.
    QCOMPARE(HelpFileFor(root.filePath(QStringLiteral("bin"))),
             QDir::toNativeSeparators(root.filePath(found)));
  }
};

QTEST_GUILESS_MAIN(EditorDirectoryTest)
#include "editor_directory_test.moc"
