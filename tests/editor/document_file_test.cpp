// Loading and storing scripts through the document and its view: bytes written back
// unchanged, line ends and encodings kept on edit, refusals with their messages.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include "dialog_answers.h"
#include "document.h"
#include "script_files.h"
#include "view.h"

namespace {

// 1,048,575 bytes and more: lines of 63 letters and a line feed, cut to size.
QByteArray bigScript(qsizetype size) {
  QByteArray line(63, 'a');
  line += '\n';
  QByteArray bytes;
  bytes.reserve(size);
  while (bytes.size() < size)
    bytes += line;
  bytes.truncate(size);
  return bytes;
}

}  // namespace

class DocumentFileTest : public QObject {
  Q_OBJECT
 private slots:
  void writesBackWhatItLoaded_data();
  void writesBackWhatItLoaded();
  void refusesToOpen_data();
  void refusesToOpen();
  void savingReplacesTheFileWhole();

 private:
  QTemporaryDir dir_;
};

void DocumentFileTest::writesBackWhatItLoaded_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("edited");  // after typing 中, Enter, z at the end

  const QByteArray zhong = "\xe4\xb8\xad";
  QTest::newRow("CR LF") << QByteArray("[system_command]\r\necho hi\r\n")
                         << QByteArray("[system_command]\r\necho hi\r\n" + zhong + "\r\nz");
  QTest::newRow("LF only") << QByteArray("a\nb\n") << QByteArray("a\nb\n" + zhong + "\nz");
  QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\rb" + zhong + "\rz");
  QTest::newRow("lone CR in CR LF")
      << QByteArray("a\r\nb\rc\r\n") << QByteArray("a\r\nb\r\nc\r\n" + zhong + "\r\nz");
  QTest::newRow("trailing blanks")
      << QByteArray("a  \r\n \t\r\n\r\n") << QByteArray("a  \r\n \t\r\n\r\n" + zhong + "\r\nz");
  QTest::newRow("no final line break")
      << QByteArray("a\r\nb") << QByteArray("a\r\nb" + zhong + "\r\nz");
  QTest::newRow("empty") << QByteArray() << QByteArray(zhong + hostScriptFormat().lineEnd + "z");
  QTest::newRow("GB18030") << QByteArray("\xc4\xe3\xba\xc3\r\n")
                           << QByteArray("\xc4\xe3\xba\xc3\r\n\xd6\xd0\r\nz");
  QTest::newRow("UTF-8 with BOM") << QByteArray(
                                         "\xef\xbb\xbf"
                                         "a\n")
                                  << QByteArray(
                                         "\xef\xbb\xbf"
                                         "a\n" +
                                         zhong + "\nz");
  QTest::newRow("no-break space") << QByteArray("a\xc2\xa0\n")
                                  << QByteArray("a\xc2\xa0\n" + zhong + "\nz");
  // Edited up to the largest script the editor opens.
  QTest::newRow("1,048,570 bytes") << bigScript(1048570) << bigScript(1048570) + zhong + "\nz";
}

void DocumentFileTest::writesBackWhatItLoaded() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, edited);
  const QString path = dir_.filePath(QStringLiteral("script.tmb"));
  writeBytes(path, bytes);

  CTambloGUIDoc doc;
  doc.newDocument(QStringLiteral("Tamb1"));
  CTambloGUIView view(&doc);
  view.show();
  DialogAnswers none;

  QVERIFY(doc.openDocument(path, &view));
  QCOMPARE(doc.pathName(), QFileInfo(path).absoluteFilePath());
  QCOMPARE(doc.title(), QStringLiteral("script.tmb"));
  QVERIFY(!doc.isModified());
  QVERIFY(doc.save(&view));
  QCOMPARE(readBytes(path), bytes);

  QSignalSpy modified(&doc, &CTambloGUIDoc::modifiedChanged);
  view.moveCursor(QTextCursor::End);
  typeText(&view, QString::fromUtf8("中\nz"));
  QVERIFY(doc.isModified());
  QCOMPARE(modified.count(), 1);
  QVERIFY(doc.save(&view));
  QVERIFY(!doc.isModified());
  QCOMPARE(modified.count(), 2);
  QCOMPARE(modified.last().at(0).toBool(), false);
  QCOMPARE(readBytes(path), edited);

  // Saved again without edits, the file stays as it is.
  QVERIFY(doc.save(&view));
  QCOMPARE(readBytes(path), edited);
  QVERIFY2(none.done(), qPrintable(none.unexpected().join(u'\n')));
}

void DocumentFileTest::refusesToOpen_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");  // the file is not made when this is null
  QTest::addColumn<QString>("message");   // %1 stands for the full path

  QTest::newRow("1,048,576 bytes")
      << "big.tmb" << bigScript(1048576) << QStringLiteral("该文件太大，无法打开。");
  QTest::newRow("NUL byte") << "nul.tmb" << QByteArray("[system_command]\r\n\0\r\n", 22)
                            << QStringLiteral("打开文档失败。");
  QTest::newRow("neither UTF-8 nor GB18030")
      << "bad.tmb" << QByteArray("a\x80\xff") << QStringLiteral("打开文档失败。");
  QTest::newRow("missing") << "missing.tmb" << QByteArray() << QStringLiteral("没有找到 %1。");
  QTest::newRow("a directory") << "folder.tmb" << QByteArray()
                               << QStringLiteral("对 %1 的存取被拒绝。");
}

void DocumentFileTest::refusesToOpen() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  const QString path = dir_.filePath(name);
  if (name == QLatin1String("folder.tmb")) {
    QVERIFY(QDir(dir_.path()).mkpath(name));
  } else if (!bytes.isNull()) {
    writeBytes(path, bytes);
  }

  CTambloGUIDoc doc;
  doc.newDocument(QStringLiteral("Tamb1"));
  CTambloGUIView view(&doc);
  view.show();
  DialogAnswers answers{DialogAnswers::click(QMessageBox::Ok)};
  QVERIFY(!doc.openDocument(path, &view));
  QVERIFY2(answers.done(), qPrintable(answers.unexpected().join(u'\n')));
  if (message.contains(QLatin1String("%1")))
    message = message.arg(QDir::toNativeSeparators(path));
  QCOMPARE(answers.messages(), QStringList{message});
  QCOMPARE(answers.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
  QCOMPARE(doc.pathName(), QString());
}

void DocumentFileTest::savingReplacesTheFileWhole() {
  // The save goes through a new file that takes the old one's place, so a reader
  // holding the old file keeps reading the old script.
  const QString path = dir_.filePath(QStringLiteral("held.tmb"));
  writeBytes(path, "old text\n");
  QFile reader(path);
  QVERIFY(reader.open(QIODevice::ReadOnly));

  CTambloGUIDoc doc;
  CTambloGUIView view(&doc);
  QVERIFY(doc.openDocument(path, &view));
  view.selectAll();
  typeText(&view, QStringLiteral("new"));
  QVERIFY(doc.save(&view));
  QCOMPARE(readBytes(path), QByteArray("new"));
  QCOMPARE(reader.readAll(), QByteArray("old text\n"));
}

QTEST_MAIN(DocumentFileTest)
#include "document_file_test.moc"
