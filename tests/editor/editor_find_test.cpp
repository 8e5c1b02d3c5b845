// Find, replace and Go To through the main frame's keys and the find bar's widgets.
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

#include "app.h"
#include "commands.h"
#include "dialog_answers.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "script_files.h"
#include "view.h"

namespace {

// Drives the find bar through keys, command actions and widgets looked up by object name. Each
// test starts with this text in the view, unmodified and with nothing to undo. The view's
// selection links the steps: a search moves it, Replace acts on it, and the tests read it back as
// line:column. Messages are read from the status bar, which is often cleared first so that an old
// one cannot pass for new. The final line break gives the script an empty sixth line, which the Go
// To test counts.
const QString kScript = QStringLiteral(
    "[txt_content_replace]\n"
    "alpha beta\n"
    "Alpha alphabet\n"
    "beta alpha\n"
    "echo 中文\n");

// Where the view's selection starts, as "line:column".
QString SelectionStart(const CTambloGUIView* view) {
  // A copy of the cursor: moving it to the selection's start leaves the view's own selection
  // alone. Without a selection this is the caret.
  QTextCursor start = view->textCursor();
  start.setPosition(start.selectionStart());
  return QStringLiteral("%1:%2").arg(start.blockNumber() + 1).arg(start.positionInBlock() + 1);
}

void PlaceCaret(CTambloGUIView* view, int line, int column) {
  QTextCursor caret(view->document()->findBlockByNumber(line - 1));
  caret.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, column - 1);
  view->setTextCursor(caret);
}

}  // namespace

class FindTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    app_ = StartEditor({QStringLiteral("-Automation")});
    frame_ = app_->mainFrame();
    // Key presses and the focus checks need an active window.
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    view_ = frame_->activeView();
    QVERIFY(view_);
    view_->setPlainText(kScript);
    view_->document()->setModified(false);
    // Several tests take isUndoAvailable() as proof of how many steps their own edits made, so the
    // history has to start empty.
    view_->document()->clearUndoRedoStacks();
    bar_ = frame_->findChild<QWidget*>(QStringLiteral("findBar"));
    QVERIFY(bar_);
    QVERIFY(!bar_->isVisible());
  }
  void cleanup() { app_.reset(); }

  // The status-bar prompts of the string table, before the first line feed.
  void commandPrompts_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("Find") << ID_EDIT_FIND << "查找指定的正文";
    QTest::newRow("Find next") << ID_EDIT_REPEAT << "重复上一步操作";
    QTest::newRow("Find previous") << ID_EDIT_FIND_PREV << "查找上一个匹配的正文";
    QTest::newRow("Replace") << ID_EDIT_REPLACE << "用不同的正文替换特定的正文";
    QTest::newRow("Go to") << ID_EDIT_GOTO_LINE << "转到指定的行";
  }
  void commandPrompts() {
    QFETCH(int, command);
    QFETCH(QString, prompt);
    QCOMPARE(frame_->commandAction(command)->statusTip(), prompt);
    // The commands are enabled here because a script window is open.
    QVERIFY(frame_->commandAction(command)->isEnabled());
  }

  // The options first, then the text typed: the first match is selected as it is
  // typed, each further key goes on from there. "↻" marks a match reached by wrapping
  // around, which the status bar tells.
  void findNextWrapsAround_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QStringList>("matches");
    QTest::newRow("plain") << "alpha" << false << false << false
                           << QStringList{"2:1", "3:1", "3:7", "4:6", "↻2:1"};
    // Drops 3:1, where the word has a capital A.
    QTest::newRow("case") << "alpha" << true << false << false
                          << QStringList{"2:1", "3:7", "4:6", "↻2:1"};
    // Drops 3:7, where the word goes on after "alpha".
    QTest::newRow("whole word") << "alpha" << false << true << false
                                << QStringList{"2:1", "3:1", "4:6", "↻2:1"};
    // With a single match the next search wraps around and finds the same one again.
    QTest::newRow("case and whole word")
        << "Alpha" << true << true << false << QStringList{"3:1", "↻3:1"};
    // Typing searches forward whatever the row says, so 2:1 comes first without a wrap. Shift+F3
    // from there passes the beginning and goes on at 4:6, the last match.
    QTest::newRow("backward") << "alpha" << false << false << true
                              << QStringList{"2:1", "↻4:6", "3:7", "3:1", "2:1", "↻4:6"};
    QTest::newRow("Chinese") << "中文" << false << true << false << QStringList{"5:6", "↻5:6"};
  }
  void findNextWrapsAround() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, backward);
    QFETCH(QStringList, matches);
    QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar_->isVisible());
    auto* field = bar_->findChild<QLineEdit*>(QStringLiteral("findText"));
    QCOMPARE(QApplication::focusWidget(), field);
    // The options are set while the field is still empty, so they cannot move the selection.
    bar_->findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(matchCase);
    bar_->findChild<QCheckBox*>(QStringLiteral("wholeWord"))->setChecked(wholeWord);
    for (int i = 0; i < matches.size(); ++i) {
      frame_->statusBar()->clearMessage();
      if (i == 0) {
        typeText(field, text);
      } else {
        QTest::keyClick(field, Qt::Key_F3, backward ? Qt::ShiftModifier : Qt::NoModifier);
      }
      QString expected = matches[i];
      const bool wrapped = expected.startsWith(u'↻');
      // The mark belongs to the table, not to the position, and is taken off before the
      // comparison.
      expected.remove(u'↻');
      QCOMPARE(SelectionStart(view_), expected);
      // Compared in lower case, since without matchCase the selected text may be "Alpha".
      QCOMPARE(view_->textCursor().selectedText().toLower(), text.toLower());
      const QString told = !wrapped   ? QString()
                           : backward ? QStringLiteral("已到文档开头，从末尾继续查找")
                                      : QStringLiteral("已到文档末尾，从开头继续查找");
      QCOMPARE(frame_->statusBar()->currentMessage(), told);
    }
    QCOMPARE(view_->toPlainText(), kScript);
  }

  // Nothing found: the caret stays where it was, the field turns red, and the
  // status bar says so.
  void notFoundLeavesTheCaret_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::newRow("absent") << "gamma" << false << false;
    QTest::newRow("other case") << "ALPHA" << true << false;
    QTest::newRow("part of a word") << "alphab" << false << true;
  }
  void notFoundLeavesTheCaret() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    PlaceCaret(view_, 3, 3);
    frame_->commandAction(ID_EDIT_FIND)->trigger();
    auto* field = bar_->findChild<QLineEdit*>(QStringLiteral("findText"));
    bar_->findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(matchCase);
    bar_->findChild<QCheckBox*>(QStringLiteral("wholeWord"))->setChecked(wholeWord);
    // Read before any search has failed, as the colour to which the field must return.
    const QColor usual = field->palette().color(QPalette::Base);
    field->setText(text);  // as typed, a part of it might be found on the way
    // Return and F3 must both search, and the second failure must leave the same state as the
    // first.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_F3}) {
      frame_->statusBar()->clearMessage();
      QTest::keyClick(field, key);
      QCOMPARE(SelectionStart(view_), QStringLiteral("3:3"));
      QVERIFY(!view_->textCursor().hasSelection());
      QCOMPARE(frame_->statusBar()->currentMessage(), QStringLiteral("找不到“%1”").arg(text));
      QVERIFY(field->palette().color(QPalette::Base) != usual);
    }
    // Emptied, the field is as usual again.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QString());
    QCOMPARE(field->palette().color(QPalette::Base), usual);
  }

  void ctrlFTakesTheSelectionAndEscapeGoesBack() {
    PlaceCaret(view_, 4, 1);
    QTextCursor beta = view_->textCursor();
    beta.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    view_->setTextCursor(beta);
    QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
    auto* field = bar_->findChild<QLineEdit*>(QStringLiteral("findText"));
    auto* replacement = bar_->findChild<QLineEdit*>(QStringLiteral("replaceText"));
    QCOMPARE(field->text(), QStringLiteral("beta"));
    QCOMPARE(field->selectedText(), QStringLiteral("beta"));  // typing replaces it
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(!replacement->isVisible());

    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!bar_->isVisible());
    QCOMPARE(QApplication::focusWidget(), view_);
    // Closing the bar gives back the focus and keeps the selection.
    QCOMPARE(view_->textCursor().selectedText(), QStringLiteral("beta"));

    // A selection over more than one line is no text to find; Ctrl+H adds the
    // replace row.
    view_->selectAll();
    QTest::keyClick(view_, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(bar_->isVisible());
    QVERIFY(replacement->isVisible());
    // The field keeps its earlier text instead of taking the whole script.
    QCOMPARE(field->text(), QStringLiteral("beta"));

    // The bar goes with the last script window.
    frame_->commandAction(ID_FILE_CLOSE)->trigger();
    // The window may go only when events are next processed, so this is retried.
    QTRY_VERIFY(frame_->mdiArea()->subWindowList().isEmpty());
    QVERIFY(!bar_->isVisible());
  }

  // Beside the field: which match is selected, of how many under the options.
  void findBarCountsTheMatches() {
    QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
    auto* field = bar_->findChild<QLineEdit*>(QStringLiteral("findText"));
    auto* count = bar_->findChild<QLabel*>(QStringLiteral("matchCount"));
    QVERIFY(count);
    typeText(field, QStringLiteral("alpha"));
    // Typing selected the match at 2:1, the first of four.
    QCOMPARE(count->text(), QStringLiteral("第 1 个，共 4 个"));
    QTest::keyClick(field, Qt::Key_F3);
    QTest::keyClick(field, Qt::Key_F3);
    QCOMPARE(count->text(), QStringLiteral("第 3 个，共 4 个"));
    bar_->findChild<QCheckBox*>(QStringLiteral("wholeWord"))->setChecked(true);
    // Changing an option makes the count stale, so it is emptied until the next search.
    QCOMPARE(count->text(), QString());
    QTest::keyClick(field, Qt::Key_F3);
    // The selection stood at 3:7, which is no whole word. The search goes on to 4:6, the third of
    // the three matches that remain.
    QCOMPARE(count->text(), QStringLiteral("第 3 个，共 3 个"));
    typeText(field, QStringLiteral("x"));
    QCOMPARE(count->text(), QString());
  }

  void replaceAllIsOneUndoStep_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("result");
    // Every match becomes exactly "omega": "Alpha" does not pass on its capital, and "alphabet"
    // turns into "omegabet". section() returns the first line without its line break, so the text
    // added here begins with one.
    QTest::newRow("plain") << "alpha"
                           << "omega" << false << false << 4
                           << kScript.section('\n', 0, 0) +
                                  "\nomega beta\nomega omegabet\nbeta omega\necho 中文\n";
    QTest::newRow("case") << "alpha"
                          << "omega" << true << false << 3
                          << kScript.section('\n', 0, 0) +
                                 "\nomega beta\nAlpha omegabet\nbeta omega\necho 中文\n";
    QTest::newRow("whole word") << "alpha"
                                << "omega" << false << true << 3
                                << kScript.section('\n', 0, 0) +
                                       "\nomega beta\nomega alphabet\nbeta omega\necho 中文\n";
    // The replacement holds the text looked for: each match is replaced once.
    QTest::newRow("replacement holds the text")
        << "beta"
        << "beta beta" << false << true << 2
        << kScript.section('\n', 0, 0) +
               "\nalpha beta beta\nAlpha alphabet\nbeta beta alpha\necho 中文\n";
    // An empty replacement is valid and deletes the match.
    QTest::newRow("to nothing") << "中文"
                                << "" << false << false << 1
                                << QString(kScript).replace(QStringLiteral("中文"), QString());
    // With no match there must be no undo step either.
    QTest::newRow("none") << "gamma"
                          << "x" << false << false << 0 << kScript;
  }
  void replaceAllIsOneUndoStep() {
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, count);
    QFETCH(QString, result);
    frame_->commandAction(ID_EDIT_REPLACE)->trigger();
    bar_->findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(matchCase);
    bar_->findChild<QCheckBox*>(QStringLiteral("wholeWord"))->setChecked(wholeWord);
    // Set in one go, not typed, so no partial text is searched for on the way.
    bar_->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(text);
    bar_->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(replacement);
    frame_->statusBar()->clearMessage();
    QTest::mouseClick(bar_->findChild<QToolButton*>(QStringLiteral("replaceAll")), Qt::LeftButton);
    QCOMPARE(view_->toPlainText(), result);
    QCOMPARE(frame_->statusBar()->currentMessage(), count
                                                        ? QStringLiteral("已替换 %1 处").arg(count)
                                                        : QStringLiteral("找不到“%1”").arg(text));
    // One undo takes it all back.
    QCOMPARE(view_->document()->isUndoAvailable(), count > 0);
    frame_->commandAction(ID_EDIT_UNDO)->trigger();
    QCOMPARE(view_->toPlainText(), kScript);
    // Nothing may be left to undo, which shows that the replacements formed a single step.
    QVERIFY(!view_->document()->isUndoAvailable());
  }

  // A megabyte of script with 32,454 matches, replaced and the replacement undone, with
  // a check's underline on each line or none.
  void replaceAllOfAMegabyte_data() {
    QTest::addColumn<bool>("underlined");
    QTest::newRow("no underlines") << false;
    QTest::newRow("every line underlined") << true;
  }
  void replaceAllOfAMegabyte() {
    QFETCH(bool, underlined);
    // A line has 62 characters and two matches, so 16,227 lines make 1,006,074 characters and
    // 32,454 matches.
    const QString line = QStringLiteral("echo alpha %1 alpha end\n").arg(QString(40, u'x'));
    constexpr int kLines = 16227;
    const QString script = line.repeated(kLines);
    QVERIFY(script.size() <= kMaxScriptBytes);
    view_->setPlainText(script);
    view_->document()->clearUndoRedoStacks();
    QList<ScriptProblem> problems;
    // Without underlines the condition fails at once and the list stays empty. Otherwise each line
    // gets one problem, with the flag alternating between even and odd lines.
    for (int i = 1; underlined && i <= kLines; ++i) {
      problems.append({i, i % 2 == 0, QStringLiteral("problem")});
    }
    view_->doc()->setProblems(problems);
    // Kept for comparison with the marks after the undo.
    const QList<int> marked = view_->markedLines();
    QCOMPARE(marked.size(), underlined ? kLines : 0);
    frame_->commandAction(ID_EDIT_REPLACE)->trigger();
    bar_->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("alpha"));
    bar_->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(QStringLiteral("omega"));
    auto* replaceAll = bar_->findChild<QToolButton*>(QStringLiteral("replaceAll"));
    // The body runs a single time, so replacement and undo are timed together and the text is not
    // replaced twice.
    QBENCHMARK_ONCE {
      QTest::mouseClick(replaceAll, Qt::LeftButton);
      QCOMPARE(frame_->statusBar()->currentMessage(), QStringLiteral("已替换 32454 处"));
      frame_->commandAction(ID_EDIT_UNDO)->trigger();
    }
    // A plain comparison: a failure prints this expression, not two texts of a megabyte.
    QVERIFY(view_->toPlainText() == script);
    QCOMPARE(view_->markedLines(), marked);
  }

  // The underlines of a check stay on their lines through a replacement, its undo and
  // its redo, and the caret stays by the text it was at.
  void replaceAllKeepsTheUnderlines() {
    view_->doc()->setProblems({{2, true, QStringLiteral("a")}, {4, false, QStringLiteral("b")}});
    // Column 8 of "beta alpha" lies inside the match, behind its first two letters.
    PlaceCaret(view_, 4, 8);
    frame_->commandAction(ID_EDIT_REPLACE)->trigger();
    bar_->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("alpha"));
    bar_->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(QStringLiteral("ab"));
    QTest::mouseClick(bar_->findChild<QToolButton*>(QStringLiteral("replaceAll")), Qt::LeftButton);
    QCOMPARE(view_->document()->findBlockByNumber(3).text(), QStringLiteral("beta ab"));
    // The text around the caret has been replaced, so the caret falls back to where the match
    // began, column 6.
    QCOMPARE(SelectionStart(view_), QStringLiteral("4:6"));
    const QList<int> lines{2, 4};
    QCOMPARE(view_->markedLines(), lines);
    view_->undo();
    QCOMPARE(view_->toPlainText(), kScript);
    QCOMPARE(view_->markedLines(), lines);
    view_->redo();
    // "alphabet" with "alpha" replaced by "ab" reads "abbet".
    QCOMPARE(view_->document()->findBlockByNumber(2).text(), QStringLiteral("ab abbet"));
    QCOMPARE(view_->markedLines(), lines);
  }

  // Ctrl+Z in the replace field just after Replace All takes the replacement back; once
  // the field is edited, it is the field's again.
  void ctrlZAfterReplaceAllUndoesTheScript() {
    frame_->commandAction(ID_EDIT_REPLACE)->trigger();
    bar_->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("beta"));
    auto* field = bar_->findChild<QLineEdit*>(QStringLiteral("replaceText"));
    // The field needs the focus before typing, because the check after the click expects to find
    // it there still.
    field->setFocus();
    typeText(field, QStringLiteral("gamma"));
    QTest::mouseClick(bar_->findChild<QToolButton*>(QStringLiteral("replaceAll")), Qt::LeftButton);
    // Clicking the button must leave the focus in the field, or the Ctrl+Z below would not be
    // testing the field's handling of the key.
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(!view_->toPlainText().contains(QStringLiteral("beta")));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view_->toPlainText(), kScript);
    // The first Ctrl+Z went to the script and left the field's text untouched.
    QCOMPARE(field->text(), QStringLiteral("gamma"));
    typeText(field, QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // How much one undo takes from the field is left open; it is enough that the text has changed
    // while the script has not.
    QVERIFY(field->text() != QStringLiteral("gammax"));
    QCOMPARE(view_->toPlainText(), kScript);
  }

  // Replace takes the selected match and selects the next; a selection that is no
  // match is only passed over.
  void replaceOneAtATime() {
    PlaceCaret(view_, 3, 1);
    QTest::keyClick(view_, Qt::Key_H, Qt::ControlModifier);
    auto* field = bar_->findChild<QLineEdit*>(QStringLiteral("findText"));
    typeText(field, QStringLiteral("alpha"));
    bar_->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(QStringLiteral("ω"));
    auto* replace = bar_->findChild<QToolButton*>(QStringLiteral("replace"));
    // Typing already selected the match at the caret, so the first click can replace it at once.
    QCOMPARE(SelectionStart(view_), QStringLiteral("3:1"));
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(view_->document()->findBlockByNumber(2).text(), QStringLiteral("ω alphabet"));
    // "Alpha" has shrunk to one character, so the next match moves from column 7 to column 3.
    QCOMPARE(SelectionStart(view_), QStringLiteral("3:3"));
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(view_->document()->findBlockByNumber(2).text(), QStringLiteral("ω ωbet"));
    QCOMPARE(SelectionStart(view_), QStringLiteral("4:6"));
    // One undo step each.
    frame_->commandAction(ID_EDIT_UNDO)->trigger();
    QCOMPARE(view_->document()->findBlockByNumber(2).text(), QStringLiteral("ω alphabet"));
    frame_->commandAction(ID_EDIT_UNDO)->trigger();
    QCOMPARE(view_->document()->findBlockByNumber(2).text(), QStringLiteral("Alpha alphabet"));
    QVERIFY(!view_->document()->isUndoAvailable());

    PlaceCaret(view_, 1, 2);
    QTextCursor other = view_->textCursor();
    // Selects something in the section name that is not "alpha".
    other.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    view_->setTextCursor(other);
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(view_->toPlainText(), kScript);
    // Replace left the text alone and merely moved on to the first match behind the selection.
    QCOMPARE(SelectionStart(view_), QStringLiteral("2:1"));
  }

  // A replacement never makes the script larger than the editor opens.
  void replacingPastTheLimitIsRefused_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("replace") << "replace";
    QTest::newRow("replace all") << "replaceAll";
  }
  void replacingPastTheLimitIsRefused() {
    QFETCH(QString, button);
    QString big;
    // Stops at most 100 characters below the limit. With "alpha" added, replacing 5 characters by
    // 200 adds 195, so even the shortest text would end 100 past the limit, while the script
    // before it still fits.
    while (big.size() < kMaxScriptBytes - 100) {
      big += QString(63, u'x') + u'\n';
    }
    big += QStringLiteral("alpha");
    view_->setPlainText(big);
    view_->document()->clearUndoRedoStacks();
    PlaceCaret(view_, 1, 1);
    frame_->commandAction(ID_EDIT_REPLACE)->trigger();
    // Typed so that the match at the end is selected before the button is pressed; the "replace"
    // row needs a selected match.
    typeText(bar_->findChild<QLineEdit*>(QStringLiteral("findText")), QStringLiteral("alpha"));
    bar_->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(QString(200, u'y'));
    QTest::mouseClick(bar_->findChild<QToolButton*>(button), Qt::LeftButton);
    QCOMPARE(frame_->statusBar()->currentMessage(),
             QStringLiteral("替换后脚本将超过 1,048,575 字节，未替换。"));
    QVERIFY(view_->toPlainText() == big);
    // A refused replacement must not leave an empty undo step behind.
    QVERIFY(!view_->document()->isUndoAvailable());
  }

  void goToPutsTheCaretAtTheLineStart_data() {
    QTest::addColumn<int>("answer");  // 0: cancelled
    QTest::addColumn<QString>("caret");
    QTest::newRow("first") << 1 << "1:1";
    QTest::newRow("middle") << 4 << "4:1";
    QTest::newRow("last") << 6 << "6:1";
    // The dialog's number field limits the value to its maximum, so 99 becomes 6.
    QTest::newRow("past the last") << 99 << "6:1";
    QTest::newRow("cancelled") << 0 << "3:3";
  }
  void goToPutsTheCaretAtTheLineStart() {
    QFETCH(int, answer);
    QFETCH(QString, caret);
    PlaceCaret(view_, 3, 3);
    int offered = 0;
    int most = 0;
    // Runs while the dialog is open inside the Ctrl+G key press below. That call returns once the
    // dialog has closed, so no waiting is needed afterwards.
    DialogAnswers answers{[&](QWidget* dialog) {
      auto* input = qobject_cast<QInputDialog*>(dialog);
      // Another kind of dialog is not answered here and shows up in the check of unexpected ones.
      if (!input) {
        return false;
      }
      offered = input->intValue();
      most = input->intMaximum();
      if (answer == 0) {
        // Rejecting must leave the caret at 3:3, where it was placed.
        input->reject();
      } else {
        input->setIntValue(answer);
        input->accept();
      }
      return true;
    }};
    QTest::keyClick(view_, Qt::Key_G, Qt::ControlModifier);
    QVERIFY2(answers.done(), qPrintable(answers.unexpected().join('\n')));
    // The dialog opens with the caret's line filled in.
    QCOMPARE(offered, 3);
    QCOMPARE(most, 6);
    QCOMPARE(SelectionStart(view_), caret);
    QVERIFY(!view_->textCursor().hasSelection());
    QCOMPARE(view_->toPlainText(), kScript);
  }

 private:
  // Holds the running editor. The three pointers below lead into it: cleanup() leaves them
  // dangling, and init() must set them before a test uses them.
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
  CTambloGUIView* view_ = nullptr;
  QWidget* bar_ = nullptr;
};

QTEST_MAIN(FindTest)
#include "editor_find_test.moc"
