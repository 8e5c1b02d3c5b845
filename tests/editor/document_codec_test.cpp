// Script bytes to text and back: encodings, line ends, refusals.
#include <QTest>

#include "script_codec.h"

// Qt Test runs each test slot once per row of the table that its _data slot builds, so the columns
// must match the names and types that the test fetches.
class DocumentCodecTest : public QObject {
  Q_OBJECT
 private slots:
  void decodes_data();
  void decodes();
  void refuses_data();
  void refuses();
  void encodesInTheFormatItCameIn_data();
  void encodesInTheFormatItCameIn();
};

void DocumentCodecTest::decodes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("gb18030");
  QTest::addColumn<QByteArray>("lineEnd");
  QTest::addColumn<bool>("bom");

  // Bytes without a line break say nothing of their style, so those rows expect the host's line
  // end, whatever it is where the test runs.
  const QByteArray host = hostScriptFormat().lineEnd;
  QTest::newRow("empty") << QByteArray() << QString() << false << host << false;
  QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n"
                         << false << QByteArray("\r\n") << false;
  QTest::newRow("LF") << QByteArray("a\nb") << "a\nb" << false << QByteArray("\n") << false;
  QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb" << false << QByteArray("\r") << false;
  // The first break is CR, so CR becomes the style. The CR LF after it still counts as one break,
  // and all three breaks become \n in the text.
  QTest::newRow("first break sets the style") << QByteArray("a\rb\r\nc\n") << "a\nb\nc\n"
                                              << false << QByteArray("\r") << false;
  QTest::newRow("no line break") << QByteArray("one line  ") << "one line  " << false << host
                                 << false;
  QTest::newRow("UTF-8") << QByteArray("\xe4\xbd\xa0\xe5\xa5\xbd\r\n")
                         << QString::fromUtf8("你好\n") << false << QByteArray("\r\n") << false;
  // The literal is split because a hex escape takes in every hex digit after it, and a and b are
  // hex digits. The mark itself shows up in the format, not in the text.
  QTest::newRow("UTF-8 with BOM") << QByteArray(
                                         "\xef\xbb\xbf"
                                         "ab\n")
                                  << "ab\n"
                                  << false << QByteArray("\n") << true;
  // 0xC4 opens a two-byte UTF-8 sequence, but 0xE3 cannot continue one, so these bytes can only
  // pass as GB18030.
  QTest::newRow("GB18030") << QByteArray("\xc4\xe3\xba\xc3\r\n") << QString::fromUtf8("你好\n")
                           << true << QByteArray("\r\n") << false;
  // The four bytes make one character, which QString holds as a surrogate pair.
  QTest::newRow("GB18030 four-byte") << QByteArray(
                                            "A\x94\x39\xfc\x36"
                                            "B")
                                     << QString::fromUtf8("A😀B") << true << host << false;
}

void DocumentCodecTest::decodes() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QFETCH(bool, gb18030);
  QFETCH(QByteArray, lineEnd);
  QFETCH(bool, bom);

  std::optional<DecodedScript> script = decodeScript(bytes);
  // QVERIFY leaves the function on failure, so the lines below do not read an empty optional.
  QVERIFY(script);
  QCOMPARE(script->text, text);
  QCOMPARE(script->format.encoding == ScriptEncoding::Gb18030, gb18030);
  QCOMPARE(script->format.lineEnd, lineEnd);
  QCOMPARE(script->format.byteOrderMark, bom);
}

void DocumentCodecTest::refuses_data() {
  QTest::addColumn<QByteArray>("bytes");
  // The length is given because a QByteArray made from a bare literal stops at the first NUL; that
  // would leave "a", a valid script.
  QTest::newRow("NUL") << QByteArray("a\0b", 3);
  QTest::newRow("NUL at the end") << QByteArray("ab\0", 3);
  QTest::newRow("lead byte without its trail") << QByteArray("a\x81");
  // 0x80 can neither start a UTF-8 character nor lead a GB18030 pair.
  QTest::newRow("0x80 alone") << QByteArray(
      "a\x80"
      "b");
  QTest::newRow("0xFF") << QByteArray("\xff\xff");
}

void DocumentCodecTest::refuses() {
  QFETCH(QByteArray, bytes);
  QVERIFY(!decodeScript(bytes));
}

void DocumentCodecTest::encodesInTheFormatItCameIn_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("appended");
  QTest::addColumn<QByteArray>("expected");

  const QString added = QString::fromUtf8("\n中");
  QTest::newRow("CR LF") << QByteArray("a\r\nb") << added << QByteArray("a\r\nb\r\n\xe4\xb8\xad");
  QTest::newRow("lone CR") << QByteArray("a\rb") << added << QByteArray("a\rb\r\xe4\xb8\xad");
  // The script already ends its line, so the appended \n adds a second CR LF, followed by 中 as the
  // two bytes D6 D0.
  QTest::newRow("GB18030") << QByteArray("\xc4\xe3\r\n") << added
                           << QByteArray("\xc4\xe3\r\n\r\n\xd6\xd0");
  QTest::newRow("BOM kept") << QByteArray(
                                   "\xef\xbb\xbf"
                                   "a\n")
                            << added
                            << QByteArray(
                                   "\xef\xbb\xbf"
                                   "a\n\n\xe4\xb8\xad");
  QTest::newRow("no-break space kept") << QByteArray(
                                              "a\xc2\xa0"
                                              "b")
                                       << added
                                       << QByteArray(
                                              "a\xc2\xa0"
                                              "b\n\xe4\xb8\xad");
}

void DocumentCodecTest::encodesInTheFormatItCameIn() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, appended);
  QFETCH(QByteArray, expected);

  std::optional<DecodedScript> script = decodeScript(bytes);
  QVERIFY(script);
  // Unedited text must give back the very same bytes. This holds for rows that keep to one line
  // end, since decoding turns every break into \n.
  QCOMPARE(encodeScript(script->text, script->format), bytes);
  QCOMPARE(encodeScript(script->text + appended, script->format), expected);
}

QTEST_GUILESS_MAIN(DocumentCodecTest)
#include "document_codec_test.moc"
