// Loading and storing scripts through the document and its view: bytes written back
// unchanged, line ends and encodings kept on edit, refusals with their messages.
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include "dialog_answers.h"
#include "document.h"
#include "file_size_limit.h"
#include "script_files.h"
#include "string_table.h"
#include "view.h"

namespace {

// 1,048,575 bytes and more: lines of 63 letters and a line feed, cut to size.
QByteArray bigScript(qsizetype size) {
  // A line is 64 bytes, and the loop may overshoot by up to 63 before the cut. 1,048,576 is 16,384
  // whole lines and so ends in a line feed; 1,048,570 is 6 less and ends in 58 letters with no
  // line break.
  QByteArray line(63, 'a');
  line += '\n';
  QByteArray bytes;
  bytes.reserve(size);
  while (bytes.size() < size)
    bytes += line;
  bytes.truncate(size);
  return bytes;
}

// The Save as dialog answered with `encoding` chosen and `path` typed.
DialogAnswers::Answer chooseEncodingAndFile(const QString& encoding, const QString& path) {
  // Both strings are captured by value, because the answer is called later, when the dialog is up
  // and the caller's arguments may be gone. It returns false if the box or the encoding is not
  // there, before anything in the dialog is touched.
  return [encoding, path](QWidget* dialog) {
    auto* encodings = dialog->findChild<QComboBox*>(QStringLiteral("encoding"));
    if (!encodings || encodings->findText(encoding) < 0)
      return false;
    // The encoding is set before chooseFile takes over the dialog, so the choice is already in
    // place when the path is answered.
    encodings->setCurrentIndex(encodings->findText(encoding));
    return DialogAnswers::chooseFile(path)(dialog);
  };
}

}  // namespace

// Qt Test runs the private slots as tests, in order of declaration, and calls a slot named with
// _data first to fill the rows of its namesake. The rows put script bytes on disk, drive a
// document and its view, and compare the file's bytes afterwards.
class DocumentFileTest : public QObject {
  Q_OBJECT
 private slots:
  void writesBackWhatItLoaded_data();
  void writesBackWhatItLoaded();
  void refusesToOpen_data();
  void refusesToOpen();
  void savingReplacesTheFileWhole();
  void saveAsWritesTheChosenEncoding_data();
  void saveAsWritesTheChosenEncoding();
  void failedSaveAsKeepsTheDocument_data();
  void failedSaveAsKeepsTheDocument();

 private:
  // One directory serves the whole object, so files written by one row are still there in the
  // next. A row that needs a file to be absent, such as missing.tmb or a Save as target, must use
  // a name that no earlier row has written.
  QTemporaryDir dir_;
};

void DocumentFileTest::writesBackWhatItLoaded_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("edited");  // after typing 中, Enter, z at the end

  // 中 in UTF-8; the GB18030 row below expects the same typed character as D6 D0.
  const QByteArray zhong = "\xe4\xb8\xad";
  QTest::newRow("CR LF") << QByteArray("[system_command]\r\necho hi\r\n")
                         << QByteArray("[system_command]\r\necho hi\r\n" + zhong + "\r\nz");
  QTest::newRow("LF only") << QByteArray("a\nb\n") << QByteArray("a\nb\n" + zhong + "\nz");
  // The Enter typed into a script whose only line break is a carriage return must be written as a
  // carriage return too.
  QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\rb" + zhong + "\rz");
  // With mixed line ends the two columns differ in more than the typed text. Saved untouched, the
  // lone CR after b stays; once edited, every line takes the CR LF of the rest, so b\r becomes
  // b\r\n.
  QTest::newRow("lone CR in CR LF")
      << QByteArray("a\r\nb\rc\r\n") << QByteArray("a\r\nb\r\nc\r\n" + zhong + "\r\nz");
  QTest::newRow("trailing blanks")
      << QByteArray("a  \r\n \t\r\n\r\n") << QByteArray("a  \r\n \t\r\n\r\n" + zhong + "\r\nz");
  QTest::newRow("no final line break")
      << QByteArray("a\r\nb") << QByteArray("a\r\nb" + zhong + "\r\nz");
  // An empty script has no line end to go by, so the typed Enter is expected as the host format's
  // line end.
  QTest::newRow("empty") << QByteArray() << QByteArray(zhong + hostScriptFormat().lineEnd + "z");
  QTest::newRow("GB18030") << QByteArray("\xc4\xe3\xba\xc3\r\n")
                           << QByteArray("\xc4\xe3\xba\xc3\r\n\xd6\xd0\r\nz");
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows: written in one piece, \xbf and the letter a would be read as one escape.
  QTest::newRow("UTF-8 with BOM") << QByteArray(
                                         "\xef\xbb\xbf"
                                         "a\n")
                                  << QByteArray(
                                         "\xef\xbb\xbf"
                                         "a\n" +
                                         zhong + "\nz");
  // QTextDocument::toPlainText() turns U+00A0 into an ordinary space, so text fetched that way
  // would be saved as 20 instead of C2 A0.
  QTest::newRow("no-break space") << QByteArray("a\xc2\xa0\n")
                                  << QByteArray("a\xc2\xa0\n" + zhong + "\nz");
  // Edited up to the largest script the editor opens.
  QTest::newRow("1,048,570 bytes") << bigScript(1048570) << bigScript(1048570) + zhong + "\nz";
}

// Saves three times: untouched, after an edit, and once more without an edit. The first shows that
// loading loses nothing, the last that writing the edited text is stable.
void DocumentFileTest::writesBackWhatItLoaded() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, edited);
  const QString path = dir_.filePath(QStringLiteral("script.tmb"));
  writeBytes(path, bytes);

  CTambloGUIDoc doc;
  doc.newDocument(QStringLiteral("Tamb1"));
  // The view is given a pointer to the document, so the document is declared first and is
  // destroyed last. The other tests keep this order.
  CTambloGUIView view(&doc);
  view.show();
  // With no answers queued, a dialog that comes up counts as unexpected and fails the done() check
  // at the end.
  DialogAnswers none;

  QVERIFY(doc.openDocument(path, &view));
  QCOMPARE(doc.pathName(), QFileInfo(path).absoluteFilePath());
  QCOMPARE(doc.title(), QStringLiteral("script.tmb"));
  QVERIFY(!doc.isModified());
  QVERIFY(doc.save(&view));
  QCOMPARE(readBytes(path), bytes);

  // The spy starts after the load, so that only the edit and the save are counted: one signal for
  // the three keystrokes, since the state changes once, and a second when the save clears it.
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

  // One byte over the limit, which makes this the smallest script refused for its size. The
  // largest one accepted is reached by editing in the write-back test: 1,048,570 + 3 + 1 + 1 =
  // 1,048,575.
  QTest::newRow("1,048,576 bytes")
      << "big.tmb" << bigScript(1048576)
      << QStringLiteral(
             "该文件太大，无法打开。\n脚本最多 1,048,575 字节，此文件有 1,048,576 字节。");
  // The framework's message first, then the file and the cause.
  const QString binary = QStringLiteral("打开文档失败。\n%1 含有二进制数据，不是文本文件。");
  const QString notText = QStringLiteral("打开文档失败。\n%1 不是有效的 UTF-8 或 GB18030 文本。");
  // The length is given because a QByteArray made from a plain literal stops at the first NUL. The
  // text has 21 bytes, and 22 takes in the literal's own terminator.
  QTest::newRow("NUL byte") << "nul.tmb" << QByteArray("[system_command]\r\n\0\r\n", 22) << binary;
  QTest::newRow("PNG picture") << "picture.png"
                               << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20)
                               << binary;
  QTest::newRow("neither UTF-8 nor GB18030") << "bad.tmb" << QByteArray("a\x80\xff") << notText;
  // E9 opens a three-byte sequence in UTF-8 and a multi-byte character in GB18030, but a carriage
  // return cannot continue either, so both decodings fail.
  QTest::newRow("Latin-1") << "latin1.tmb" << QByteArray("echo caf\xe9\r\n") << notText;
  QTest::newRow("missing") << "missing.tmb" << QByteArray() << QStringLiteral("没有找到 %1。");
  QTest::newRow("a directory") << "folder.tmb" << QByteArray()
                               << QStringLiteral("对 %1 的存取被拒绝。");
}

void DocumentFileTest::refusesToOpen() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  const QString path = dir_.filePath(name);
  // The directory row has null bytes just like the missing file, so it has to be told apart by
  // name before the null check.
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
  // The size message has no place for a path, and QString::arg() warns when it finds no marker to
  // fill.
  if (message.contains(QLatin1String("%1")))
    message = message.arg(QDir::toNativeSeparators(path));
  QCOMPARE(answers.messages(), QStringList{message});
  QCOMPARE(answers.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
  // The new document had no path, and a refused file must not leave its own behind, or the next
  // save would go to it.
  QCOMPARE(doc.pathName(), QString());
}

void DocumentFileTest::savingReplacesTheFileWhole() {
  // The save goes through a new file that takes the old one's place, so a reader
  // holding the old file keeps reading the old script.
  const QString path = dir_.filePath(QStringLiteral("held.tmb"));
  writeBytes(path, "old text\n");
  // Opened before the save and not read until after it. Had the save written into the same file,
  // the handle would deliver "new" at the end instead of the old line.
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

void DocumentFileTest::saveAsWritesTheChosenEncoding_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("typed");  // at the end before saving
  QTest::addColumn<QString>("encoding");
  QTest::addColumn<QString>("name");  // saved as
  QTest::addColumn<QByteArray>("saved");

  // Without an edit the mixed line ends survive the change of encoding: only E4 B8 AD becomes D6
  // D0, while the CR LF and the lone LF stay where they were.
  QTest::newRow("UTF-8 to GB18030, line ends kept") << QByteArray("a\r\n\xe4\xb8\xad\nb") << ""
                                                    << "GB18030"
                                                    << "gb.tmb" << QByteArray("a\r\n\xd6\xd0\nb");
  QTest::newRow("GB18030 to UTF-8 BOM")
      << QByteArray("\xc4\xe3\xba\xc3\r\n") << ""
      << "UTF-8 BOM"
      << "bom.tmb" << QByteArray("\xef\xbb\xbf\xe4\xbd\xa0\xe5\xa5\xbd\r\n");
  QTest::newRow("UTF-8 BOM to UTF-8") << QByteArray(
                                             "\xef\xbb\xbf"
                                             "a\n")
                                      << ""
                                      << "UTF-8"
                                      << "plain.tmb" << QByteArray("a\n");
  QTest::newRow("edited, to GB18030") << QByteArray("a\r\n") << QString::fromUtf8("中") << "GB18030"
                                      << "edited.tmb" << QByteArray("a\r\n\xd6\xd0");
  // The row for which formatChanged must stay silent, since saving as UTF-8 leaves a UTF-8
  // document's format alone.
  QTest::newRow("same encoding") << QByteArray("a\r\nb\n") << ""
                                 << "UTF-8"
                                 << "same.tmb" << QByteArray("a\r\nb\n");
  QTest::newRow("a name of shell characters")
      << QByteArray("\xe4\xb8\xad\n") << ""
      << "GB18030" << QString::fromUtf8("-x 'q' 中 $HOME;&.tmb") << QByteArray("\xd6\xd0\n");
  QTest::newRow("no extension") << QByteArray("a\n") << ""
                                << "UTF-8 BOM"
                                << "bare"
                                << QByteArray(
                                       "\xef\xbb\xbf"
                                       "a\n");
}

void DocumentFileTest::saveAsWritesTheChosenEncoding() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, typed);
  QFETCH(QString, encoding);
  QFETCH(QString, name);
  QFETCH(QByteArray, saved);
  const QString from = dir_.filePath(QStringLiteral("from.tmb"));
  writeBytes(from, bytes);
  CTambloGUIDoc doc;
  CTambloGUIView view(&doc);
  view.show();
  QVERIFY(doc.openDocument(from, &view));
  view.moveCursor(QTextCursor::End);
  typeText(&view, typed);
  const QString text = view.toPlainText();
  // Created after the open, so that a signal from loading the file is not mistaken for one from
  // saveAs.
  QSignalSpy formatChanged(&doc, &CTambloGUIDoc::formatChanged);

  const QString to = dir_.filePath(name);
  // A typed name without a dot gets the script extension: bare is written as bare.tmb. The other
  // names have a dot and are used as typed.
  const QString written = name.contains(u'.') ? to : to + QStringLiteral(".tmb");
  DialogAnswers answers{chooseEncodingAndFile(encoding, to)};
  QVERIFY(doc.saveAs(&view));
  QVERIFY2(answers.done(), qPrintable(answers.unexpected().join(u'\n')));
  QCOMPARE(readBytes(written), saved);
  // The source file keeps its bytes even in the row with typed text, which goes to the new file
  // alone.
  QCOMPARE(readBytes(from), bytes);
  QCOMPARE(doc.pathName(), QFileInfo(written).absoluteFilePath());
  QCOMPARE(EncodingText(doc.format()), encoding);
  // The signal is expected exactly when the chosen encoding differs from the one the source bytes
  // decode to. The result of decodeScript is dereferenced unchecked, so the rows must hold
  // decodable scripts.
  QCOMPARE(formatChanged.isEmpty(), encoding == EncodingText(decodeScript(bytes)->format));
  QVERIFY(!doc.isModified());

  // Opened again: the same text in the encoding chosen.
  CTambloGUIDoc again;
  CTambloGUIView againView(&again);
  QVERIFY(again.openDocument(written, &againView));
  QCOMPARE(againView.toPlainText(), text);
  QCOMPARE(EncodingText(again.format()), encoding);
}

void DocumentFileTest::failedSaveAsKeepsTheDocument_data() {
  QTest::addColumn<QString>("target");  // relative to the test's directory
  QTest::addColumn<bool>("diskFull");
  QTest::addColumn<QString>("message");  // %1 stands for the full path

  QTest::newRow("missing folder") << "missing/x.tmb" << false << QStringLiteral("没有找到 %1。");
  QTest::newRow("a file for a folder")
      << "old.tmb/x.tmb" << false << QStringLiteral("没有找到 %1。");
  // Permissions do not hold back root, a read-only file system does.
  QTest::newRow("read-only file system")
      << "/proc/x.tmb" << false << QStringLiteral("对 %1 的存取被拒绝。");
  QTest::newRow("disk full") << "new.tmb" << true << QStringLiteral("保存文档失败。");
  QTest::newRow("disk full, replacing") << "old.tmb" << true << QStringLiteral("保存文档失败。");
}

void DocumentFileTest::failedSaveAsKeepsTheDocument() {
  QFETCH(QString, target);
  QFETCH(bool, diskFull);
  QFETCH(QString, message);
  // A directory for each row instead of the shared one, because the last check lists everything in
  // it.
  QTemporaryDir dir;
  const QString old = dir.filePath(QStringLiteral("old.tmb"));
  writeBytes(old, "old\n");
  CTambloGUIDoc doc;
  CTambloGUIView view(&doc);
  view.show();
  QVERIFY(doc.openDocument(old, &view));
  view.moveCursor(QTextCursor::End);
  typeText(&view, QString::fromUtf8("中文"));
  const ScriptFormat format = doc.format();

  // QDir::filePath returns an absolute path unchanged, which is how the /proc row leaves the
  // temporary directory.
  const QString path = QDir(dir.path()).filePath(target);
  // Looked up before the save. For an existing target the dialogs are Save as, the question about
  // replacing, then the error; otherwise the question is left out, and an answer queued for it
  // would never be used.
  const bool replacing = QFileInfo::exists(path);
  DialogAnswers answers{chooseEncodingAndFile(QStringLiteral("GB18030"), path)};
  if (replacing)
    answers.add(DialogAnswers::click(QMessageBox::Yes));
  answers.add(DialogAnswers::click(QMessageBox::Ok));
  bool saved = true;
  if (diskFull) {
    // The document comes to 8 bytes in GB18030, 4 for the old line and 2 for each typed character,
    // against a limit of 4. The limit ends with this block, so the checks below run without it.
    const tamblo::test::FileSizeLimit limit(4);
    saved = doc.saveAs(&view);
  } else {
    saved = doc.saveAs(&view);
  }
  QVERIFY(!saved);
  QVERIFY2(answers.done(), qPrintable(answers.unexpected().join(u'\n')));
  // Save as itself is not counted among the messages, only the message boxes are: the error alone,
  // or the question and the error.
  QCOMPARE(answers.messages().size(), replacing ? 2 : 1);
  QCOMPARE(answers.messages().last(), message.arg(QDir::toNativeSeparators(path)));
  QCOMPARE(answers.icons().last(), QMessageBox::Warning);
  // Nothing lost, nothing left behind.
  QVERIFY(doc.isModified());
  QCOMPARE(doc.pathName(), QFileInfo(old).absoluteFilePath());
  QVERIFY(doc.format() == format);
  QCOMPARE(view.toPlainText(), QString::fromUtf8("old\n中文"));
  QCOMPARE(readBytes(old), QByteArray("old\n"));
  // Hidden entries are listed too, so that a leftover temporary file shows even if its name begins
  // with a dot.
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{QStringLiteral("old.tmb")});
}

QTEST_MAIN(DocumentFileTest)
#include "document_file_test.moc"
