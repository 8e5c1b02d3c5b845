// The script highlighter: the class of each line from where it stands, the marks on
// parameter lines and copy entries, re-highlighting after an edit, and its speed on a
// script of the largest size the editor opens.
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>
#include <set>

#include "document.h"
#include "script_highlighter.h"
#include "sections.h"

namespace {

using Kind = ScriptLineKind;

// A highlighter that notes which blocks it highlighted.
class RecordingHighlighter : public ScriptHighlighter {
 public:
  using ScriptHighlighter::ScriptHighlighter;
  std::set<int> highlighted;

 protected:
  void highlightBlock(const QString& text) override {
    highlighted.insert(currentBlock().blockNumber());
    ScriptHighlighter::highlightBlock(text);
  }
};

// A script in a document laid out as the editor lays it out, highlighted.
struct Highlighted {
  explicit Highlighted(const QString& script) {
    text.setDocumentLayout(new QPlainTextDocumentLayout(&text));
    text.setPlainText(script);
    highlighter.rehighlight();
    highlighter.highlighted.clear();
  }
  QTextDocument text;
  RecordingHighlighter highlighter{&text};
};

// One letter per line: Section, Unknown, Parameter, File name, Marker / marker of an
// odd entry, Transplanted file / file of an odd entry, Copy, command (X), plain (-).
QString letters(const QTextDocument& text) {
  QString result;
  for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
    const ScriptLine line = scriptLineOf(block.userState());
    QChar letter = QStringLiteral("-SUPFMTCX").at(static_cast<int>(line.kind));
    result += line.oddEntry ? letter.toLower() : letter;
  }
  return result;
}

// The format the highlighter gave the character at `pos` of `block`.
QTextCharFormat formatAt(const QTextBlock& block, int pos) {
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    if (pos >= range.start && pos < range.start + range.length)
      return range.format;
  }
  return {};
}

struct Expected {
  QString text;
  Kind kind;
  int index = 0;
  bool odd = false;
};

// Every section, with the lines that are easy to take for something else.
const QList<Expected> kScript{
    {"stray", Kind::Plain},
    {"[txt_content_replace]", Kind::Section},
    {"<title>Old \t ", Kind::Parameter, 0},  // the trailing blanks are found too
    {"<title>New", Kind::Parameter, 1},
    {"d:\\site", Kind::Parameter, 2},
    {"d:\\out", Kind::Parameter, 3},
    {"index.html", Kind::FileName},
    {"[txt_content_replace_no_case]", Kind::Section},
    {"[not a section", Kind::Parameter, 0},
    {"x", Kind::Parameter, 1},
    {"d:\\a", Kind::Parameter, 2},
    {"d:\\b", Kind::Parameter, 3},
    {"a.txt", Kind::FileName},
    {"[txt_content_replace_txt]", Kind::Section},
    {"<!-- begin -->", Kind::TransplantMarker, 0},
    {"<!-- end -->", Kind::TransplantMarker, 1},
    {"d:\\a\\from.html", Kind::TransplantFile, 2},
    {"[begin]", Kind::TransplantMarker, 3},
    {"[end]", Kind::TransplantMarker, 4},
    {"d:\\b\\to.html", Kind::TransplantFile, 5},
    {"", Kind::TransplantMarker, 0, true},
    {"</head>", Kind::TransplantMarker, 1, true},
    {"d:\\a\\x.html", Kind::TransplantFile, 2, true},
    {"<body>", Kind::TransplantMarker, 3, true},
    {"</body>", Kind::TransplantMarker, 4, true},
    {"d:\\b\\y.html", Kind::TransplantFile, 5, true},
    {"[copy_file]", Kind::Section},
    {"d:\\a", Kind::Parameter, 0},
    {"d:\\b", Kind::Parameter, 1},
    {"*.txt > *.bak", Kind::CopyEntry},
    {"\"new name.txt\"\t<\told.txt", Kind::CopyEntry},
    {"[system_command]", Kind::Section},
    {"echo [done]", Kind::Command},
    {"[copy_files]", Kind::UnknownSection},
    {"after", Kind::Plain},
    {"[system_command] ", Kind::UnknownSection},
    {"[system_command]", Kind::Section},
    {"dir", Kind::Command},
};

QString scriptText() {
  QStringList lines;
  for (const Expected& line : kScript)
    lines << line.text;
  return lines.join(u'\n');
}

// The line of kScript whose text is `text`.
int lineOf(const QString& text) {
  for (qsizetype i = 0; i < kScript.size(); ++i) {
    if (kScript[i].text == text)
      return static_cast<int>(i);
  }
  return -1;
}

QString writeScript(const QTemporaryDir& dir, const QString& script) {
  QString path = dir.filePath(QStringLiteral("script.tmb"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
    return {};
  return path;
}

// A script of sections as a long site script has them, just under the editor's limit.
QString largeScript() {
  const QString sections = QStringLiteral(
      "[txt_content_replace]\n<meta name=\"generator\" content=\"old\">  \n"
      "<meta name=\"generator\" content=\"new\">\nd:\\site\\pages\nd:\\out\\pages\n"
      "index.html\nabout.html\ncontact.html\nnews.html\n"
      "[txt_content_replace_txt]\n<!-- menu -->\n<!-- /menu -->\nd:\\site\\menu.html\n"
      "<!-- menu -->\n<!-- /menu -->\nd:\\out\\pages\\index.html\n"
      "<!-- footer -->\n<!-- /footer -->\nd:\\site\\footer.html\n"
      "<!-- footer -->\n<!-- /footer -->\nd:\\out\\pages\\index.html\n"
      "[copy_file]\nd:\\site\\images\nd:\\out\\images\n*.png > *.png\n\"logo new.gif\" < "
      "logo.gif\n[system_command]\necho done >> d:\\out\\log.txt\n");
  QString script;
  while (script.size() + sections.size() < 1024 * 1024 - 1)
    script += sections;
  return script;
}

}  // namespace

class ScriptHighlighterTest : public QObject {
  Q_OBJECT
 private slots:
  void classifiesEveryLine();
  void knowsTheInterpretersSections();
  void marksTrailingBlanksAndDirections_data();
  void marksTrailingBlanksAndDirections();
  void formatsTellTheLinesApart();
  void editsRehighlightWhileTheStateChanges_data();
  void editsRehighlightWhileTheStateChanges();
  void documentsHighlightTheirScript();
  void keystrokeInALargeScript_data();
  void keystrokeInALargeScript();
  void wholeLargeScript();

 private:
  QTemporaryDir largeDir_;
  std::unique_ptr<CTambloGUIDoc> large_;
};

void ScriptHighlighterTest::classifiesEveryLine() {
  Highlighted script(scriptText());
  int state = -1;
  QTextBlock block = script.text.begin();
  for (const Expected& expected : kScript) {
    const ScriptLine line = classifyScriptLine(expected.text, state);
    const QByteArray where = expected.text.toUtf8();
    QVERIFY2(line.kind == expected.kind, where);
    QVERIFY2(line.index == expected.index, where);
    QVERIFY2(line.oddEntry == expected.odd, where);
    // The document's blocks hold the same, and the formats say it too.
    QVERIFY2(block.userState() == line.state, where);
    if (!expected.text.isEmpty()) {
      QCOMPARE(formatAt(block, 0).property(ScriptHighlighter::KindProperty).toInt(),
               static_cast<int>(expected.kind));
    }
    state = line.state;
    block = block.next();
  }
  QVERIFY(!block.isValid());
}

// Each section line of the interpreter's table, followed by as many parameter lines, and
// no section line beside them.
void ScriptHighlighterTest::knowsTheInterpretersSections() {
  QStringList names;
  for (const tamblo::Section& section : tamblo::sections()) {
    const QString name = QString::fromLatin1(section.name);
    names.append(name);
    ScriptLine line = classifyScriptLine(name, -1);
    QVERIFY2(line.kind == Kind::Section, qPrintable(name));
    for (std::size_t i = 0; i < section.parameters.size(); ++i) {
      // Even a section line is a parameter there.
      line = classifyScriptLine(name, line.state);
      QVERIFY2(line.kind == Kind::Parameter && line.index == static_cast<int>(i), qPrintable(name));
    }
    QVERIFY2(classifyScriptLine(u"[none]", line.state).kind == Kind::UnknownSection,
             qPrintable(name));
  }
  QFile source(QStringLiteral(TAMBLO_HIGHLIGHTER_SOURCE));
  QVERIFY(source.open(QIODevice::ReadOnly));
  static const QRegularExpression known(QStringLiteral(R"re(QLatin1String\("(\[[^"]*\])"\))re"));
  QStringList highlighted;
  for (const QRegularExpressionMatch& match :
       known.globalMatch(QString::fromUtf8(source.readAll())))
    highlighted.append(match.captured(1));
  QCOMPARE(highlighted, names);
}

void ScriptHighlighterTest::marksTrailingBlanksAndDirections_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<qsizetype>("blanksFrom");
  QTest::addColumn<qsizetype>("directionAt");  // -1: no direction token

  QTest::newRow("blanks and tabs") << "find \t " << qsizetype(4) << qsizetype(-1);
  QTest::newRow("only blanks") << "   " << qsizetype(0) << qsizetype(-1);
  QTest::newRow("none") << "find" << qsizetype(4) << qsizetype(-1);
  QTest::newRow("empty") << "" << qsizetype(0) << qsizetype(-1);
  QTest::newRow(">") << "*.txt > *.bak" << qsizetype(13) << qsizetype(6);
  QTest::newRow("< between tabs") << "b.txt\t<\ta.txt" << qsizetype(13) << qsizetype(6);
  QTest::newRow("after blanks") << "  a   <  b " << qsizetype(10) << qsizetype(6);
  QTest::newRow("quoted") << "\"a > b\" c" << qsizetype(9) << qsizetype(-1);
  QTest::newRow("quoted first") << "\"a b\" > c" << qsizetype(9) << qsizetype(6);
  QTest::newRow("not a token") << "a >> b" << qsizetype(6) << qsizetype(-1);
  QTest::newRow("first token") << "> a b" << qsizetype(5) << qsizetype(-1);
  QTest::newRow("one token") << "a" << qsizetype(1) << qsizetype(-1);
}

void ScriptHighlighterTest::marksTrailingBlanksAndDirections() {
  QFETCH(QString, line);
  QFETCH(qsizetype, blanksFrom);
  QFETCH(qsizetype, directionAt);
  const LineSpan blanks = trailingBlanks(line);
  QCOMPARE(blanks.start, blanksFrom);
  QCOMPARE(blanks.length, line.size() - blanksFrom);
  const LineSpan direction = copyDirection(line);
  QCOMPARE(direction.length, directionAt < 0 ? 0 : 1);
  if (directionAt >= 0)
    QCOMPARE(direction.start, directionAt);
}

void ScriptHighlighterTest::formatsTellTheLinesApart() {
  Highlighted script(scriptText());
  auto format = [&](const QString& text, int pos) {
    return formatAt(script.text.findBlockByNumber(lineOf(text)), pos);
  };
  QCOMPARE(format("[txt_content_replace]", 0).fontWeight(), QFont::Bold);
  const QTextCharFormat unknown = format("[copy_files]", 0);
  QCOMPARE(unknown.underlineStyle(), QTextCharFormat::WaveUnderline);
  QVERIFY(unknown.foreground().color().red() > 150 && unknown.foreground().color().green() < 80);

  // Parameter lines stand apart from entry lines, trailing blanks from the rest.
  const QTextCharFormat parameter = format("<title>Old \t ", 0);
  const QTextCharFormat fileName = format("index.html", 0);
  QVERIFY(parameter.background() != fileName.background());
  QVERIFY(parameter.foreground() != fileName.foreground());
  for (int pos = 10; pos < 13; ++pos)
    QVERIFY(format("<title>Old \t ", pos).background() != parameter.background());
  QCOMPARE(format("<title>Old \t ", 9).background(), parameter.background());

  // Six-line entries in alternating tints, markers apart from files.
  const QTextCharFormat marker = format("<!-- begin -->", 0);
  QVERIFY(marker.foreground() != format("d:\\a\\from.html", 0).foreground());
  QCOMPARE(format("[end]", 0).background(), marker.background());
  QVERIFY(format("</head>", 0).background() != marker.background());
  QVERIFY(marker.background() != fileName.background());

  // The direction token, and nothing else of the entry.
  for (const QString& entry :
       {QStringLiteral("*.txt > *.bak"), QStringLiteral("\"new name.txt\"\t<\told.txt")}) {
    const int at = static_cast<int>(copyDirection(entry).start);
    QVERIFY(at > 0);
    QCOMPARE(format(entry, at).fontWeight(), QFont::Bold);
    QVERIFY(format(entry, at).foreground() != format(entry, 0).foreground());
    QVERIFY(format(entry, at + 1).fontWeight() != QFont::Bold);
  }
}

void ScriptHighlighterTest::editsRehighlightWhileTheStateChanges_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("pos");
  QTest::addColumn<int>("removed");
  QTest::addColumn<QString>("inserted");
  QTest::addColumn<QString>("after");      // letters(), as in the function above
  QTest::addColumn<int>("untouchedFrom");  // the first block not highlighted again

  // Before: "SPPPPFFSMMTMMTmmtmmtSXSPPC"
  QTest::newRow("a character typed into an entry") << 5 << 2 << 0 << "x"
                                                   << "SPPPPFFSMMTMMTmmtmmtSXSPPC" << 6;
  QTest::newRow("the first parameter deleted") << 1 << 0 << 5 << ""
                                               << "SPPPPFSMMTMMTmmtmmtSXSPPC" << 7;
  QTest::newRow("a parameter line split") << 2 << 3 << 0 << "\n"
                                          << "SPPPPFFFSMMTMMTmmtmmtSXSPPC" << 9;
  // The section line after it falls into the last six-line entry, and so on to the end.
  QTest::newRow("a line put into an entry") << 9 << 0 << 0 << "x\n"
                                            << "SPPPPFFSMMTMMTmmtmmtMMTMMTm" << 27;
  QTest::newRow("a blank line ahead of an entry") << 14 << 0 << 0 << "\n"
                                                  << "SPPPPFFSMMTMMTmmtmmtMMTMMTm" << 27;
  QTest::newRow("a section line deleted") << 7 << 0 << 26 << ""
                                          << "SPPPPFFFFFFFFFFFFFFSXSPPC" << 20;
  QTest::newRow("a section line made unknown") << 20 << 16 << 0 << "x"
                                               << "SPPPPFFSMMTMMTmmtmmtU-SPPC" << 23;
  QTest::newRow("a parameter that reads as a section line") << 23 << 0 << 4 << "[system_command]"
                                                            << "SPPPPFFSMMTMMTmmtmmtSXSPPC" << 25;
}

void ScriptHighlighterTest::editsRehighlightWhileTheStateChanges() {
  QFETCH(int, line);
  QFETCH(int, pos);
  QFETCH(int, removed);
  QFETCH(QString, inserted);
  QFETCH(QString, after);
  QFETCH(int, untouchedFrom);

  Highlighted script(
      QStringLiteral("[txt_content_replace]\nfind\nreplace\nd:\\a\nd:\\b\na.html\nb.html\n"
                     "[txt_content_replace_txt]\nm1\nm2\nf1\nm3\nm4\nf2\nn1\nn2\ng1\nn3\nn4\ng2\n"
                     "[system_command]\necho 1\n[copy_file]\nd:\\a\nd:\\b\na > b"));
  QCOMPARE(letters(script.text), QStringLiteral("SPPPPFFSMMTMMTmmtmmtSXSPPC"));

  QTextCursor cursor(&script.text);
  cursor.setPosition(script.text.findBlockByNumber(line).position() + pos);
  cursor.setPosition(cursor.position() + removed, QTextCursor::KeepAnchor);
  cursor.insertText(inserted);

  QCOMPARE(letters(script.text), after);
  const std::set<int>& highlighted = script.highlighter.highlighted;
  QVERIFY(!highlighted.empty());
  QCOMPARE(*highlighted.begin(), line);
  QVERIFY2(*highlighted.rbegin() < untouchedFrom,
           QByteArray::number(*highlighted.rbegin()).constData());
  // Highlighting the whole script again finds nothing different.
  QList<int> states;
  for (QTextBlock block = script.text.begin(); block.isValid(); block = block.next())
    states << block.userState();
  script.highlighter.rehighlight();
  for (QTextBlock block = script.text.begin(); block.isValid(); block = block.next())
    QCOMPARE(block.userState(), states.takeFirst());
}

void ScriptHighlighterTest::documentsHighlightTheirScript() {
  QTemporaryDir dir;
  CTambloGUIDoc doc;
  QVERIFY(doc.openDocument(writeScript(dir, scriptText()), nullptr));
  QCoreApplication::processEvents();
  QVERIFY(doc.textDocument()->findChild<ScriptHighlighter*>());
  QTextBlock block = doc.textDocument()->begin();
  for (const Expected& expected : kScript) {
    QVERIFY2(scriptLineOf(block.userState()).kind == expected.kind, expected.text.toUtf8());
    block = block.next();
  }
  QVERIFY(!doc.isModified());
}

void ScriptHighlighterTest::keystrokeInALargeScript_data() {
  QTest::addColumn<QString>("start");  // typed into: each time the next line starting so
  QTest::addColumn<int>("pos");
  QTest::addColumn<QString>("typed");

  QTest::newRow("a character in a file name") << "about" << 5 << "x";
  QTest::newRow("a character in a find text") << "<meta" << 5 << "x";
  QTest::newRow("a line break in a file name") << "about" << 5 << "\n";
  // These change the states of the lines after them, up to the next section line.
  QTest::newRow("a line break in a six-line entry") << "<!-- /menu -->" << 0 << "\n";
  QTest::newRow("a character in a section line") << "[copy_file]" << 11 << "x";
}

// Reports the time a keystroke takes with the re-highlighting it causes (and finding the
// line, a few dozen blocks on); the goal is under 5 ms.
void ScriptHighlighterTest::keystrokeInALargeScript() {
  QFETCH(QString, start);
  QFETCH(int, pos);
  QFETCH(QString, typed);

  // One script for every run of the benchmark: opening it takes longer than typing.
  if (!large_) {
    large_ = std::make_unique<CTambloGUIDoc>();
    QVERIFY(large_->openDocument(writeScript(largeDir_, largeScript()), nullptr));
    QCoreApplication::processEvents();
  }
  QTextDocument* text = large_->textDocument();
  // From the middle on, then from the start again.
  QTextBlock block = text->findBlockByNumber(text->blockCount() / 2);
  auto nextLine = [&] {
    do
      block = block.next().isValid() ? block.next() : text->begin();
    while (!block.text().startsWith(start));
  };
  QTextCursor cursor(text);
  QBENCHMARK {
    nextLine();
    cursor.setPosition(block.position() + pos);
    cursor.insertText(typed);
  }
  // The lines from the last one typed into on were highlighted anew.
  QTextBlock next = text->findBlock(cursor.position()).previous();
  for (int i = 0; i < 50 && next.isValid(); ++i, next = next.next()) {
    const int previous = next.previous().userState();
    QCOMPARE(next.userState(), classifyScriptLine(next.text(), previous).state);
  }
}

// Reports the time a whole script of the largest size takes, as when it is opened.
void ScriptHighlighterTest::wholeLargeScript() {
  Highlighted script(largeScript());
  QBENCHMARK {
    script.highlighter.rehighlight();
  }
  QVERIFY(script.highlighter.highlighted.size() == static_cast<size_t>(script.text.blockCount()));
}

QTEST_MAIN(ScriptHighlighterTest)
#include "script_highlighter_test.moc"
