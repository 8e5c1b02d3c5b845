// The edit view and the document's commands: the save prompt, Save as, windows sharing
// one text, wrapping and tab stops, the edit commands' enabling, printing.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

#include "dialog_answers.h"
#include "document.h"
#include "print_text.h"
#include "script_files.h"
#include "view.h"

namespace {

// A document with one shown view, typed into.
struct Window {
  // The view is built on a document that is still untitled; newDocument() then gives it the title
  // Tamb1, which the save prompts quote. The small fixed size lets the wrapping test count on a
  // long line not fitting.
  Window() : view(&doc) {
    doc.newDocument(QStringLiteral("Tamb1"));
    view.resize(400, 300);
    view.show();
  }
  // The order of these two members matters: the view points to the document, so it has to be built
  // after it and destroyed before it.
  CTambloGUIDoc doc;
  CTambloGUIView view;
};

QString failures(const DialogAnswers& answers) {
  return answers.unexpected().join(u'\n');
}

}  // namespace

// Each test builds its own document and views, and what they share is the temporary directory, the
// process's working directory and the clipboard.
class DocumentViewTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void savePromptOnClose_data();
  void savePromptOnClose();
  void saveAsAddsTheExtension_data();
  void saveAsAddsTheExtension();
  void saveAsAsksBeforeReplacing();
  void saveOfAMissingFileAsksForAName();
  void windowsShareOneText();
  void wrapsLinesForDisplayOnly();
  void tabStopsEveryEightCharacters();
  void monospacedChineseFont();
  void lineNumbersInAMarginThatGrows();
  void caretLineIsHighlighted();
  void editCommandsFollowTheText();
  void printsToPdfWhenThereIsNoPrinter();
  void printWithoutDialogSaysThereIsNoPrinter();
  void pasteIsCutToTheLimit();
  void typingStopsAtTheLimitOfTheFile();

 private:
  // Replaced by every init(), so files of one test or row are not seen by the next.
  std::unique_ptr<QTemporaryDir> dir_;
};

// The new directory also becomes the working directory, so a file written under a relative name
// would land there and show up in the listings that some tests compare.
void DocumentViewTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QDir::setCurrent(dir_->path());
}

// Two things are told apart: whether the caller may go on, and what is on disk. "saved, No" goes
// on with the file still "old", while "saved, Yes" goes on with "oldtyped".
void DocumentViewTest::savePromptOnClose_data() {
  QTest::addColumn<bool>("saved");  // the document has a file already
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("goesOn");
  QTest::addColumn<QByteArray>("file");  // the file afterwards; null when there is none
  QTest::addColumn<QString>("prompt");

  QTest::newRow("new, Yes, named")
      << false << "yes" << true << QByteArray("typed") << QStringLiteral("将改动保存到 Tamb1？");
  QTest::newRow("new, Yes, Save as cancelled")
      << false << "yes-cancel" << false << QByteArray() << QStringLiteral("将改动保存到 Tamb1？");
  QTest::newRow("new, No") << false << "no" << true << QByteArray()
                           << QStringLiteral("将改动保存到 Tamb1？");
  QTest::newRow("new, Cancel") << false << "cancel" << false << QByteArray()
                               << QStringLiteral("将改动保存到 Tamb1？");
  QTest::newRow("saved, Yes") << true << "yes" << true << QByteArray("oldtyped")
                              << QStringLiteral("将改动保存到 kept.tmb？");
  QTest::newRow("saved, No") << true << "no" << true << QByteArray("old")
                             << QStringLiteral("将改动保存到 kept.tmb？");
  QTest::newRow("saved, Cancel") << true << "cancel" << false << QByteArray("old")
                                 << QStringLiteral("将改动保存到 kept.tmb？");
}

// The same path serves as the existing file of a saved document and as the name chosen for a new
// one, so one check on it covers both kinds of row.
void DocumentViewTest::savePromptOnClose() {
  QFETCH(bool, saved);
  QFETCH(QString, answer);
  QFETCH(bool, goesOn);
  QFETCH(QByteArray, file);
  QFETCH(QString, prompt);
  const QString path = dir_->filePath(QStringLiteral("kept.tmb"));
  Window w;
  if (saved) {
    writeBytes(path, "old");
    QVERIFY(w.doc.openDocument(path, &w.view));
    // Without this the typed text would not be sure to follow "old", and "oldtyped" is what the
    // rows expect.
    w.view.moveCursor(QTextCursor::End);
  }
  {
    // Nothing to save: no prompt at all.
    DialogAnswers none;
    // An untouched document, new or just opened, lets the caller go on at once.
    QVERIFY(w.doc.saveModified(&w.view));
    QVERIFY2(none.done(), qPrintable(failures(none)));
  }
  typeText(&w.view, QStringLiteral("typed"));

  DialogAnswers expected{DialogAnswers::click(answer == QLatin1String("no") ? QMessageBox::No
                                              : answer == QLatin1String("cancel")
                                                  ? QMessageBox::Cancel
                                                  : QMessageBox::Yes)};
  // The file dialog is expected for a new document alone; a saved one is written to its own path
  // without a question.
  if (answer == QLatin1String("yes") && !saved)
    expected.add(DialogAnswers::chooseFile(path));
  if (answer == QLatin1String("yes-cancel"))
    expected.add(DialogAnswers::cancel());
  const bool result = w.doc.saveModified(&w.view);
  QVERIFY2(expected.done(), qPrintable(failures(expected)));
  // Comparing the whole list also shows that the save prompt was the one message, with no error or
  // second question after it.
  QCOMPARE(expected.messages(), QStringList{prompt});
  QCOMPARE(result, goesOn);
  QCOMPARE(QFileInfo::exists(path), !file.isNull());
  if (!file.isNull())
    QCOMPARE(readBytes(path), file);
  // Going on is not the same as being saved: after No the caller may proceed, yet the document
  // still counts as modified. The flag is cleared just in the rows where Yes led to a written
  // file.
  QCOMPARE(w.doc.isModified(), !(answer == QLatin1String("yes") && goesOn));
}

// The extension .tmb is added to a name that has none: "my script" becomes "my script.tmb", while
// "notes.txt" keeps its own.
void DocumentViewTest::saveAsAddsTheExtension_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("written");
  QTest::newRow("no extension") << "plain"
                                << "plain.tmb";
  QTest::newRow("own extension") << "notes.txt"
                                 << "notes.txt";
  QTest::newRow(".tmb") << "run.tmb"
                        << "run.tmb";
  QTest::newRow("blanks") << "my script"
                          << "my script.tmb";
}

void DocumentViewTest::saveAsAddsTheExtension() {
  QFETCH(QString, typed);
  QFETCH(QString, written);
  Window w;
  typeText(&w.view, QStringLiteral("x"));
  // The spy is connected after the typing, so it counts the title changes of Save as alone.
  QSignalSpy titles(&w.doc, &CTambloGUIDoc::titleChanged);
  DialogAnswers expected{DialogAnswers::chooseFile(dir_->filePath(typed))};
  QVERIFY(w.doc.saveAs(&w.view));
  QVERIFY2(expected.done(), qPrintable(failures(expected)));
  // Listing the directory shows that the extended name was written and that no second file was
  // left under the name as typed.
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{written});
  QCOMPARE(readBytes(dir_->filePath(written)), QByteArray("x"));
  QCOMPARE(w.doc.pathName(), dir_->filePath(written));
  QCOMPARE(w.doc.title(), written);
  QCOMPARE(titles.count(), 1);
  QCOMPARE(titles.at(0).at(0).toString(), written);
}

// The check has to be made on the final name. "taken" itself does not exist, so a check on the
// name as typed would find nothing and taken.tmb would be overwritten without a question.
void DocumentViewTest::saveAsAsksBeforeReplacing() {
  const QString taken = dir_->filePath(QStringLiteral("taken.tmb"));
  const QString other = dir_->filePath(QStringLiteral("other.tmb"));
  writeBytes(taken, "before");
  Window w;
  typeText(&w.view, QStringLiteral("after"));

  {
    // No goes back to the dialog; the name typed without extension meets the file.
    DialogAnswers refused{DialogAnswers::chooseFile(dir_->filePath(QStringLiteral("taken"))),
                          DialogAnswers::click(QMessageBox::No), DialogAnswers::chooseFile(other)};
    // Refusing is not the end of Save as: the dialog comes back, other.tmb is chosen there, and
    // the call still succeeds.
    QVERIFY(w.doc.saveAs(&w.view));
    QVERIFY2(refused.done(), qPrintable(failures(refused)));
    QCOMPARE(refused.messages(),
             QStringList{QStringLiteral("%1 已存在。\n要替换它吗？").arg(taken)});
    QCOMPARE(readBytes(taken), QByteArray("before"));
    QCOMPARE(readBytes(other), QByteArray("after"));
  }
  // The document now belongs to other.tmb, so choosing taken.tmb meets a foreign file again and
  // the question returns, this time answered with Yes.
  DialogAnswers replaced{DialogAnswers::chooseFile(taken), DialogAnswers::click(QMessageBox::Yes)};
  QVERIFY(w.doc.saveAs(&w.view));
  QVERIFY2(replaced.done(), qPrintable(failures(replaced)));
  QCOMPARE(readBytes(taken), QByteArray("after"));
  QCOMPARE(w.doc.pathName(), taken);
}

void DocumentViewTest::saveOfAMissingFileAsksForAName() {
  const QString gone = dir_->filePath(QStringLiteral("gone.tmb"));
  const QString fresh = dir_->filePath(QStringLiteral("fresh.tmb"));
  writeBytes(gone, "a");
  Window w;
  QVERIFY(w.doc.openDocument(gone, &w.view));
  // The document keeps the path of a file that is no longer there. Save must then ask for a name
  // and not quietly create the old file again.
  QVERIFY(QFile::remove(gone));
  DialogAnswers expected{DialogAnswers::chooseFile(fresh)};
  QVERIFY(w.doc.save(&w.view));
  QVERIFY2(expected.done(), qPrintable(failures(expected)));
  QCOMPARE(readBytes(fresh), QByteArray("a"));
  QVERIFY(!QFileInfo::exists(gone));
}

void DocumentViewTest::windowsShareOneText() {
  const QString path = dir_->filePath(QStringLiteral("shared.tmb"));
  writeBytes(path, "one\n");
  CTambloGUIDoc doc;
  // The first view is held by a pointer so that it can be destroyed while the document and the
  // second view live on.
  auto first = std::make_unique<CTambloGUIView>(&doc);
  // The file is opened before the second view exists, so that view has to take its text from the
  // document when it is built.
  QVERIFY(doc.openDocument(path, first.get()));
  CTambloGUIView second(&doc);
  first->show();
  second.show();
  QCOMPARE(second.toPlainText(), QStringLiteral("one\n"));
  QCOMPARE(second.doc(), &doc);

  first->moveCursor(QTextCursor::End);
  typeText(first.get(), QStringLiteral("two"));
  // The typing went to the first view alone; the second shows it because both display the
  // document's text.
  QCOMPARE(second.toPlainText(), QStringLiteral("one\ntwo"));
  QVERIFY(doc.isModified());

  // With the first window gone the second still holds and saves the whole text.
  first.reset();
  // The second view has a caret of its own, which the moves in the first did not bring to the end.
  second.moveCursor(QTextCursor::End);
  typeText(&second, QStringLiteral("\nthree"));
  DialogAnswers none;
  QVERIFY(doc.save(&second));
  QVERIFY2(none.done(), qPrintable(failures(none)));
  QCOMPARE(readBytes(path), QByteArray("one\ntwo\nthree"));
}

void DocumentViewTest::wrapsLinesForDisplayOnly() {
  Window w;
  // Each piece is 40 letters and a blank, 820 characters in all, far wider than the 400 pixel
  // view.
  const QString line = QString(40, QLatin1Char('w')) + QLatin1Char(' ');
  typeText(&w.view, line.repeated(20));
  QTextBlock block = w.view.document()->firstBlock();
  // A block is a line of the text and a layout line is a row on the screen. One block with several
  // rows means the wrapping added no line break.
  QCOMPARE(w.view.document()->blockCount(), 1);
  QVERIFY2(block.layout()->lineCount() > 1, "a long line is shown on several lines");
  QCOMPARE(w.view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  const QString path = dir_->filePath(QStringLiteral("long.tmb"));
  DialogAnswers expected{DialogAnswers::chooseFile(path)};
  QVERIFY(w.doc.save(&w.view));
  QVERIFY2(expected.done(), qPrintable(failures(expected)));
  // The file must match what was typed, with none of the screen's breaks written into it.
  QCOMPARE(readBytes(path), line.repeated(20).toUtf8());
}

void DocumentViewTest::tabStopsEveryEightCharacters() {
  Window w;
  // The distance is measured in pixels of the current font, so it is right for that font alone.
  QCOMPARE(w.view.tabStopDistance(), 8.0 * w.view.fontMetrics().averageCharWidth());
  QFont bigger = w.view.font();
  bigger.setPointSize(bigger.pointSize() * 3);
  w.view.setFont(bigger);
  // A larger font needs wider stops, so the view has to set the distance again whenever its font
  // changes.
  QCOMPARE(w.view.tabStopDistance(), 8.0 * QFontMetrics(bigger).averageCharWidth());
  typeText(&w.view, QStringLiteral("\tx"));
  // The tab stays one character in the text and is not replaced by blanks.
  QCOMPARE(w.view.toPlainText(), QStringLiteral("\tx"));
}

void DocumentViewTest::monospacedChineseFont() {
  Window w;
  if (!QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei Mono")))
    QSKIP("fonts-wqy-microhei is not installed");
  // QFontInfo reports the font in actual use, where the widget's own font object would merely
  // repeat what was asked for.
  QCOMPARE(QFontInfo(w.view.font()).family(), QStringLiteral("WenQuanYi Micro Hei Mono"));
  const QFontMetrics metrics(w.view.font());
  // A narrow and a wide letter with the same advance show that the font has a fixed width.
  QCOMPARE(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'W'));
}

void DocumentViewTest::lineNumbersInAMarginThatGrows() {
  Window w;
  QWidget* margin = w.view.lineNumberArea();
  QVERIFY(margin && margin->isVisible());
  const auto widthFor = [&](int lines) {
    // The last line is added without a line feed, because a trailing one would start another
    // block: for 3 lines the text is "x\nx\nx".
    w.view.setPlainText(QStringLiteral("x\n").repeated(lines - 1) + QLatin1Char('x'));
    // A wrong line count gives -1, which makes the checks on the width below fail.
    return w.view.blockCount() == lines ? margin->width() : -1;
  };
  const int ten = widthFor(10);
  QVERIFY(ten > 0);
  // QRect's right() is the last pixel inside the rectangle, so the text must start one further on:
  // no gap, and no text hidden under the margin.
  QCOMPARE(w.view.viewport()->geometry().left(), margin->geometry().right() + 1);
  // Going from 10 to 1000 lines takes the largest number from two digits to four, so the margin
  // has to widen.
  const int thousand = widthFor(1000);
  QVERIFY2(thousand > ten, qPrintable(QStringLiteral("%1 %2").arg(ten).arg(thousand)));
  QCOMPARE(w.view.viewport()->geometry().left(), margin->geometry().right() + 1);

  // The numbers are painted: the margin is not its background colour alone.
  const QImage shown = margin->grab().toImage();
  const QRgb background = shown.pixel(0, 0);
  bool painted = false;
  // The corner pixel is taken as the background colour, and the search stops at the first pixel
  // that differs from it.
  for (int y = 0; y < shown.height() && !painted; ++y) {
    for (int x = 0; x < shown.width() && !painted; ++x)
      painted = shown.pixel(x, y) != background;
  }
  QVERIFY(painted);
}

void DocumentViewTest::caretLineIsHighlighted() {
  Window w;
  typeText(&w.view, QStringLiteral("one\ntwo\nthree"));
  // Typing leaves the caret in "three"; one step up puts it in "two", so a highlight that did not
  // follow the caret would be noticed.
  QTest::keyClick(&w.view, Qt::Key_Up);
  const QList<QTextEdit::ExtraSelection> lines = w.view.extraSelections();
  QCOMPARE(lines.size(), 1);
  QVERIFY(lines[0].format.boolProperty(QTextFormat::FullWidthSelection));
  // The highlight's cursor covers the text of the whole line, although the caret itself selects
  // nothing.
  QCOMPARE(lines[0].cursor.selectedText(), QStringLiteral("two"));
}

void DocumentViewTest::editCommandsFollowTheText() {
  Window w;
  QSignalSpy undo(&w.view, &QPlainTextEdit::undoAvailable);
  QSignalSpy copy(&w.view, &QPlainTextEdit::copyAvailable);
  typeText(&w.view, QStringLiteral("abc"));
  QVERIFY(!undo.isEmpty());
  QCOMPARE(undo.last().at(0).toBool(), true);
  // Typing makes no selection, so there was nothing to announce for copying.
  QVERIFY(copy.isEmpty());

  // Shift and Left select the "c", and the cut then takes it to the clipboard and ends the
  // selection, which must be announced with false.
  QTest::keyClick(&w.view, Qt::Key_Left, Qt::ShiftModifier);
  QCOMPARE(copy.last().at(0).toBool(), true);
  QTest::keyClick(&w.view, Qt::Key_X, Qt::ControlModifier);  // cut
  QCOMPARE(w.view.toPlainText(), QStringLiteral("ab"));
  QCOMPARE(copy.last().at(0).toBool(), false);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("c"));
  QVERIFY(w.view.canPaste());
  // Pasting twice turns "ab" into "abcc" and shows that the first paste did not use up the
  // clipboard.
  QTest::keyClick(&w.view, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&w.view, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(w.view.toPlainText(), QStringLiteral("abcc"));
  QApplication::clipboard()->clear();
  QVERIFY(!w.view.canPaste());

  // Undo goes back to the loaded text, which is unmodified again.
  while (w.doc.isModified() && w.view.document()->isUndoAvailable())
    w.view.undo();
  // The number of undo steps depends on how the typing was grouped, so the loop goes by the
  // modified flag. It also ends when there is nothing left to undo, so a flag that stays set fails
  // here instead of looping forever.
  QCOMPARE(w.view.toPlainText(), QString());
  QVERIFY(!w.doc.isModified());
  QCOMPARE(undo.last().at(0).toBool(), false);
}

void DocumentViewTest::printsToPdfWhenThereIsNoPrinter() {
  Window w;
  // Enough lines to spread over several pages, so that the page count below means something.
  for (int i = 0; i < 150; ++i)
    typeText(&w.view, QStringLiteral("echo line %1\n").arg(i));
  const QString pdf = dir_->filePath(QStringLiteral("Tamb1.pdf"));

  {
    DialogAnswers declined{DialogAnswers::click(QMessageBox::No)};
    // The empty PrinterSetUp brings about the case without a printer on any machine, even one that
    // has a printer.
    printText(&w.view, w.doc.title(), &w.view, true, PrinterSetUp{});
    QVERIFY2(declined.done(), qPrintable(failures(declined)));
    QCOMPARE(declined.messages(),
             QStringList{QStringLiteral("没有可用的打印机。\n要打印到 PDF 文件吗？")});
    // Declining must leave no file behind, not even an empty one.
    QVERIFY(!QFileInfo::exists(pdf));
  }
  DialogAnswers accepted{DialogAnswers::click(QMessageBox::Yes), DialogAnswers::chooseFile(pdf)};
  printText(&w.view, w.doc.title(), &w.view, true, PrinterSetUp{});
  QVERIFY2(accepted.done(), qPrintable(failures(accepted)));
  const QByteArray bytes = readBytes(pdf);
  QVERIFY(bytes.startsWith("%PDF-"));
  // The character after "/Page" is part of each pattern, because a PDF also holds a "/Type /Pages"
  // object for the page tree, which must not be counted as a page.
  const qsizetype pages = bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") +
                          bytes.count("/Type /Page/") + bytes.count("/Type /Page>");
  QVERIFY2(pages >= 3, qPrintable(QStringLiteral("%1 pages").arg(pages)));
}

void DocumentViewTest::printWithoutDialogSaysThereIsNoPrinter() {
  // view.print() takes no printer setup from the caller, so with a real default printer this test
  // would put paper through it.
  if (printerSetUp().defaultPrinter)
    QSKIP("this machine has a printer; nothing is printed on it");
  Window w;
  typeText(&w.view, QStringLiteral("x"));
  DialogAnswers expected{DialogAnswers::click(QMessageBox::Ok)};
  // With the dialog switched off, the message has just an OK button and makes no offer to print to
  // PDF.
  w.view.print(&w.view, false);
  QVERIFY2(expected.done(), qPrintable(failures(expected)));
  QCOMPARE(expected.messages(), QStringList{QStringLiteral("没有可用的打印机。")});
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
}

void DocumentViewTest::pasteIsCutToTheLimit() {
  constexpr qsizetype kLimit = kMaxScriptBytes;  // one byte a letter and line feed here
  Window w;
  // Lines of a usual length: one long line makes every edit slow to lay out.
  QString text = (QString(63, u'a') + u'\n').repeated((kLimit - 2) / 64);
  // The filler brings the last long line to the right length: with n full lines it is kLimit - 4 -
  // 64n letters, and the line feed and "b" make the total kLimit - 2.
  text += QString(kLimit - 4 - text.size(), u'a') + QStringLiteral("\nb");
  // The sum works out as long as (kLimit - 2) leaves a remainder of at least 2 when divided by 64.
  // For a smaller one the filler would have a negative length, and this check reports it.
  QCOMPARE(text.size(), kLimit - 2);
  // The text is set on the document directly, as typing or pasting this much would take far too
  // long.
  w.doc.textDocument()->setPlainText(text);
  w.view.moveCursor(QTextCursor::End);
  QApplication::clipboard()->setText(QStringLiteral("123456"));
  QTest::keyClick(&w.view, Qt::Key_V, Qt::ControlModifier);
  // Two places are free and six digits are pasted, so "12" goes in and "3456" is dropped.
  QCOMPARE(w.view.toPlainText().size(), kLimit);
  QVERIFY(w.view.toPlainText().endsWith(QStringLiteral("\nb12")));

  // A selection replaced by the paste makes room for it.
  QTextCursor cursor = w.view.textCursor();
  cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);  // "b12"
  w.view.setTextCursor(cursor);
  QTest::keyClick(&w.view, Qt::Key_V, Qt::ControlModifier);
  // Removing the three selected characters from the full text leaves room for three, so the paste
  // brings in "123".
  QCOMPARE(w.view.toPlainText().size(), kLimit);
  QVERIFY(w.view.toPlainText().endsWith(QStringLiteral("\n123")));

  // A full document takes no more, typed or pasted; it still edits.
  QTest::keyClicks(&w.view, QStringLiteral("xy"));
  QTest::keyClick(&w.view, Qt::Key_Return);
  QTest::keyClick(&w.view, Qt::Key_V, Qt::ControlModifier);
  // The two letters, the line break and the paste must all have been refused, leaving the length
  // as it was.
  QCOMPARE(w.view.toPlainText().size(), kLimit);
  QTest::keyClick(&w.view, Qt::Key_Backspace);
  // Backspace removed the "3" and freed one place; "z" fills it and "w" is refused.
  QTest::keyClicks(&w.view, QStringLiteral("zw"));
  QVERIFY(w.view.toPlainText().endsWith(QStringLiteral("\n12z")));
}

// A script of CR LF lines just under the size the editor opens: what is typed is cut
// where the file would grow past that size, so the saved script opens again.
void DocumentViewTest::typingStopsAtTheLimitOfTheFile() {
  const QByteArray line = QByteArray(98, 'a') + "\r\n";
  // A line takes 100 bytes, 98 letters and the two of CR LF, so this fills the file with as many
  // whole lines as fit.
  QByteArray bytes = line.repeated(kMaxScriptBytes / line.size());
  // The letters b leave exactly three bytes free. At least four bytes must remain after the whole
  // lines, or there would be no "b" for the last check to find.
  bytes += QByteArray(kMaxScriptBytes - bytes.size() - 3, 'b');
  const QString path = QDir(dir_->path()).filePath(QStringLiteral("full.tmb"));
  writeBytes(path, bytes);

  CTambloGUIDoc doc;
  // Opening works without a window to act as parent for dialogs, and before any view exists.
  QVERIFY(doc.openDocument(path, nullptr));
  CTambloGUIView view(&doc);
  view.show();
  view.moveCursor(QTextCursor::End);
  QTest::keyClick(&view, Qt::Key_Return);  // two bytes in the file
  // One byte is left: not enough for 中 (three in UTF-8), enough for x.
  typeText(&view, QStringLiteral("中xyz"));
  QVERIFY(doc.save(nullptr));
  // The break and the "x" use up the three free bytes, so the file is now exactly kMaxScriptBytes
  // long. The break is written as CR LF like the others in the file.
  QCOMPARE(readBytes(path), bytes + "\r\nx");

  CTambloGUIDoc again;
  // Opening it again shows that a file of exactly the limit is still accepted.
  QVERIFY(again.openDocument(path, nullptr));
  // Inside the editor a line break is a single line feed, so CR LF in the file is "\n" here.
  QVERIFY(again.textDocument()->toPlainText().endsWith(QStringLiteral("b\nx")));
}

QTEST_MAIN(DocumentViewTest)
#include "document_view_test.moc"
