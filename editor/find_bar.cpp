/*
 * Builds the find and replace fields and searches whichever script view the `activeView_` callback
 * returns at each command, so the bar holds no view pointer of its own. Next, Previous and typing
 * all end in findFrom(), which wraps once, tints the field, counts the matches and moves the
 * view's selection. Replace works on that selection and then searches on, while Replace All
 * collects the matches first and rewrites the stretch they cover in one go. Both ask fits() before
 * they change the text.
 */
#include "find_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "document.h"
#include "string_table.h"
#include "text_matches.h"
#include "view.h"

namespace {

const QColor kNotFoundColor(0xFF, 0xDD, 0xDD);

QToolButton* newButton(const QString& text, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolTip(tip);
  // Tab reaches the button, but a click leaves the focus where it was, so pressing Next with the
  // mouse does not take the caret out of the field.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

}  // namespace

FindBar::FindBar(ViewSource activeView, QWidget* parent)
    : QWidget(parent),
      activeView_(std::move(activeView)),
      findText_(new QLineEdit(this)),
      replaceText_(new QLineEdit(this)),
      matchCase_(new QCheckBox(find_text::matchCase(), this)),
      wholeWord_(new QCheckBox(find_text::wholeWord(), this)),
      count_(new QLabel(this)) {
  count_->setObjectName(QStringLiteral("matchCount"));
  setObjectName(QStringLiteral("findBar"));
  findText_->setObjectName(QStringLiteral("findText"));
  replaceText_->setObjectName(QStringLiteral("replaceText"));
  matchCase_->setObjectName(QStringLiteral("matchCase"));
  wholeWord_->setObjectName(QStringLiteral("wholeWord"));
  findText_->setClearButtonEnabled(true);

  auto* findLabel = new QLabel(find_text::findLabel(), this);
  findLabel->setBuddy(findText_);
  auto* replaceLabel = new QLabel(find_text::replaceLabel(), this);
  replaceLabel->setBuddy(replaceText_);
  QToolButton* next = newButton(find_text::next(), find_text::nextTip(), this);
  QToolButton* previous = newButton(find_text::previous(), find_text::previousTip(), this);
  QToolButton* replaceOne = newButton(find_text::replace(), QString(), this);
  QToolButton* replaceAll = newButton(find_text::replaceAll(), QString(), this);
  replaceOne->setObjectName(QStringLiteral("replace"));
  replaceAll->setObjectName(QStringLiteral("replaceAll"));
  QToolButton* close = newButton(QString(), find_text::closeTip(), this);
  close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close->setAutoRaise(true);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(2);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(findText_, 0, 1);
  grid->addWidget(next, 0, 2);
  grid->addWidget(previous, 0, 3);
  grid->addWidget(matchCase_, 0, 4);
  grid->addWidget(wholeWord_, 0, 5);
  grid->addWidget(count_, 0, 6);
  grid->addWidget(close, 0, 7, Qt::AlignRight);
  grid->addWidget(replaceLabel, 1, 0);
  grid->addWidget(replaceText_, 1, 1);
  grid->addWidget(replaceOne, 1, 2);
  grid->addWidget(replaceAll, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(6, 1);
  // open() shows or hides these together; a widget added to the second row must join the list or
  // it stays visible in plain find mode.
  replaceRow_ = {replaceLabel, replaceText_, replaceOne, replaceAll};

  connect(next, &QToolButton::clicked, this, &FindBar::findNext);
  connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
  connect(replaceOne, &QToolButton::clicked, this, &FindBar::replace);
  connect(replaceAll, &QToolButton::clicked, this, &FindBar::replaceAll);
  connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
  // textEdited comes from the user's typing alone, so the setText() in open() fills the field
  // without starting a search.
  connect(findText_, &QLineEdit::textEdited, this, &FindBar::findAsTyped);
  connect(findText_, &QLineEdit::returnPressed, this,
          [this] { find(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
  connect(replaceText_, &QLineEdit::returnPressed, this, &FindBar::replace);
  for (QLineEdit* field : {findText_, replaceText_}) {
    field->installEventFilter(this);
    // New typing in either field gives that field something of its own to undo, so the undo keys
    // go back to it.
    connect(field, &QLineEdit::textEdited, this, [this] { undoIsTheScripts_ = false; });
  }
  // Another option may find what this one did not.
  for (QCheckBox* option : {matchCase_, wholeWord_}) {
    connect(option, &QCheckBox::toggled, this, [this] {
      showFound(true);
      count_->clear();
    });
  }
  // An explicit hide keeps the bar out of sight when the parent window is shown, until open()
  // shows it.
  hide();
}

void FindBar::openFind() {
  open(false);
}

void FindBar::openReplace() {
  open(true);
}

void FindBar::open(bool replacing) {
  const CTambloGUIView* view = activeView_();
  if (!view) {
    return;
  }
  // A selection within one line is what to look for.
  const QString selected = view->textCursor().selectedText();
  // selectedText() marks line breaks with U+2029, not with a newline, hence this test. With no
  // usable selection the previous search text stays in the field.
  if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) {
    findText_->setText(selected);
    showFound(true);
  }
  for (QWidget* widget : replaceRow_) {
    widget->setVisible(replacing);
  }
  show();
  findText_->selectAll();
  findText_->setFocus();
}

bool FindBar::findNext() {
  return find(false);
}

bool FindBar::findPrevious() {
  return find(true);
}

bool FindBar::find(bool backward) {
  CTambloGUIView* view = activeView_();
  if (view && findText_->text().isEmpty()) {
    // isVisible() is also false while the bar itself is hidden, so the replace row is kept only if
    // it is on screen now.
    open(replaceText_->isVisible());
    return false;
  }
  return view && findFrom(view->textCursor(), backward);
}

// As the text is typed the match grows where it stands, so the search starts at the
// selection's start.
void FindBar::findAsTyped() {
  CTambloGUIView* view = activeView_();
  if (!view || findText_->text().isEmpty()) {
    showFound(true);
    count_->clear();
    return;
  }
  QTextCursor from = view->textCursor();
  // With "ab" selected at 10 to 12 and "abc" now typed, a search from 12 would miss the match at
  // 10. setPosition() goes to 10 and drops the selection.
  from.setPosition(from.selectionStart());
  findFrom(from, false);
}

// Callers have already made sure that a view is active; it is not tested again here.
bool FindBar::findFrom(QTextCursor from, bool backward) {
  CTambloGUIView* view = activeView_();
  QTextDocument* text = view->document();
  const QString wanted = findText_->text();
  QTextDocument::FindFlags options = flags();
  options.setFlag(QTextDocument::FindBackward, backward);
  // find() starts after the cursor's selection, or before it when going backward, so a match
  // already selected is passed over until the search wraps.
  QTextCursor found = text->find(wanted, from, options);
  if (found.isNull()) {
    // The second search runs from the far end over the whole script, so when it fails too there is
    // no match at all.
    from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    found = text->find(wanted, from, options);
    if (!found.isNull()) {
      emit message(backward ? find_text::wrappedToEnd() : find_text::wrappedToStart());
    }
  } else {
    emit message(QString());  // an earlier "not found" no longer holds
  }
  showFound(!found.isNull());
  showCount(found);
  if (found.isNull()) {
    emit message(find_text::notFound().arg(wanted));
    return false;
  }
  view->setTextCursor(found);
  return true;
}

void FindBar::replace() {
  CTambloGUIView* view = activeView_();
  if (!view || findText_->text().isEmpty()) {
    open(true);
    return;
  }
  QTextCursor selection = view->textCursor();
  // A selection that is not a match under the current options is left alone, and the press only
  // moves on to the next match.
  if (isMatch(selection)) {
    if (!fits(view, selection.selectedText(), replaceText_->text())) {
      return;
    }
    // Inserting leaves the cursor behind the new text, so the findNext() below starts after it:
    // replacing "a" by "aa" does not at once meet its own output.
    selection.insertText(replaceText_->text());
    view->setTextCursor(selection);
  }
  findNext();
}

int FindBar::replaceAll() {
  CTambloGUIView* view = activeView_();
  if (!view || findText_->text().isEmpty()) {
    open(true);
    return 0;
  }
  const QList<TextMatch> matches = FindAll(view->document(), findText_->text(), flags());
  showFound(!matches.isEmpty());
  if (matches.isEmpty()) {
    emit message(find_text::notFound().arg(findText_->text()));
    return 0;
  }
  const QString replacement = replaceText_->text();
  // Only the stretch from the first match's start to the last one's end is rebuilt: matches of
  // length 3 at 5 and 20 give 5 to 23.
  const QString before = SpanText(view->document(), matches);
  const QString after = ReplacedSpanText(before, matches, replacement);
  if (!fits(view, before, after)) {
    return 0;
  }
  // Worked out from the caret's old position, so it has to come before the rewrite, which can move
  // the caret.
  const int caret = PositionAfterReplacing(matches, static_cast<int>(replacement.size()),
                                           view->textCursor().position());
  const TextMatch& last = matches.last();
  view->doc()->rewriteLines(matches.first().start, last.start + last.length, after);
  QTextCursor moved = view->textCursor();
  moved.setPosition(caret);
  view->setTextCursor(moved);
  undoIsTheScripts_ = true;
  count_->clear();
  const int count = static_cast<int>(matches.size());
  emit message(find_text::replaced().arg(count));
  return count;
}

void FindBar::closeBar() {
  hide();
  if (CTambloGUIView* view = activeView_()) {
    view->setFocus();
  }
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    closeBar();
    return;
  }
  QWidget::keyPressEvent(event);
}

// A field would take the undo keys for its own typing, which is not what was just done.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  // Qt offers a key to the focused widget as ShortcutOverride before any shortcut fires, and a
  // line edit accepts the undo keys there. Ignoring the event and returning true keeps the field
  // from claiming the key, which then goes to the window's shortcut.
  if (event->type() == QEvent::ShortcutOverride && undoIsTheScripts_) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
      event->ignore();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The search from the selection's start finds the selection again exactly when it is a
// match under the current options.
bool FindBar::isMatch(const QTextCursor& selection) const {
  if (!selection.hasSelection()) {
    return false;
  }
  const QTextCursor again =
      selection.document()->find(findText_->text(), selection.selectionStart(), flags());
  // Both ends count: with "abc" selected and "ab" in the field the starts agree but the ends do
  // not. A failed search gives a null cursor, whose positions are -1, and so never equals a
  // selection.
  return again.selectionStart() == selection.selectionStart() &&
         again.selectionEnd() == selection.selectionEnd();
}

// Replacing must not make a script larger than the editor opens, as typing cannot.
bool FindBar::fits(const CTambloGUIView* view, const QString& before, const QString& after) {
  const CTambloGUIDoc* doc = view->doc();
  if (!doc) {
    return true;
  }
  // The new size is computed without touching the text: 1000 for the file, 30 for `before` and 50
  // for `after` give 1020. A size equal to the limit still passes.
  const qsizetype size = doc->fileSize() - doc->fileSizeOf(before) + doc->fileSizeOf(after);
  if (size <= kMaxScriptBytes) {
    return true;
  }
  QApplication::beep();
  emit message(find_text::tooLargeToReplace());
  return false;
}

void FindBar::showFound(bool found) {
  // An unmodified QPalette sets no colour of its own, so the field falls back to the inherited
  // ones and the tint goes.
  QPalette palette;
  if (!found) {
    palette.setColor(QPalette::Base, kNotFoundColor);
  }
  findText_->setPalette(palette);
}

void FindBar::showCount(const QTextCursor& found) {
  if (found.isNull()) {
    count_->clear();
    return;
  }
  const QList<TextMatch> matches = FindAll(found.document(), findText_->text(), flags());
  // Binary search needs the matches in ascending order of start. With starts 4, 9 and 15 and a
  // find at 9, the offset is 1, shown as match 2 of 3.
  const auto at =
      std::lower_bound(matches.begin(), matches.end(), found.selectionStart(),
                       [](const TextMatch& match, int start) { return match.start < start; });
  count_->setText(find_text::matchCount().arg(at - matches.begin() + 1).arg(matches.size()));
}

// Searching, counting, isMatch() and Replace All take their options from here, so they agree on
// what a match is.
QTextDocument::FindFlags FindBar::flags() const {
  QTextDocument::FindFlags flags;
  flags.setFlag(QTextDocument::FindCaseSensitively, matchCase_->isChecked());
  flags.setFlag(QTextDocument::FindWholeWords, wholeWord_->isChecked());
  return flags;
}
