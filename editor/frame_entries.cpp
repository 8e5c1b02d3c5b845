// 编辑 > 插入文件列表: the interpreter lists the files under a directory as entry lines,
// and they go in at the caret of the active script as one edit.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>

#include "document.h"
#include "editor_directory.h"
#include "entry_list_job.h"
#include "main_frame.h"
#include "run_script.h"
#include "script_check.h"
#include "string_table.h"
#include "view.h"

namespace {

// How long the outcome stays in the status bar.
constexpr int kOutcomeMessageMs = 5000;

// The entry lines, each decoded on its own: a name on disk that is not UTF-8 must not
// change how the others read.
QString entryLines(const QByteArray& output) {
  QString text;
  for (const QByteArray& line : output.split('\n')) {
    if (!line.isEmpty())
      text += decodeReport(line) + QLatin1Char('\n');
  }
  return text;
}

// `lines` as they go in at `caret`: on lines of their own.
QString onOwnLines(const QTextCursor& caret, const QString& lines) {
  return caret.atBlockStart() ? lines : QLatin1Char('\n') + lines;
}

// One edit, so one undo takes it back; a selection is kept, not replaced.
void insertAtCaret(CTambloGUIView* view, const QString& text) {
  QTextCursor cursor = view->textCursor();
  cursor.clearSelection();
  cursor.insertText(text);
  view->setTextCursor(cursor);
}

// Inserting must not make a script larger than the editor opens, as typing cannot.
bool fits(const CTambloGUIDoc* doc, const QString& text) {
  return doc->fileSize() + doc->fileSizeOf(text) <= kMaxScriptBytes;
}

}  // namespace

void CMainFrame::onEditInsertEntries() {
  CTambloGUIView* view = activeView();
  if (!view || listingEntries_)
    return;
  const QString start = ::runDirectory(view->doc()->pathName(), true);
  const QString directory =
      QFileDialog::getExistingDirectory(this, entries_text::chooseDirectory(), start);
  if (directory.isEmpty())
    return;
  bool given = false;
  const QString pattern =
      QInputDialog::getText(this, entries_text::title(), entries_text::patternLabel(),
                            QLineEdit::Normal, QString(), &given);
  if (given)
    insertEntryList(directory, pattern.trimmed());
}

void CMainFrame::insertEntryList(const QString& directory, const QString& pattern) {
  CTambloGUIView* view = activeView();
  if (!view || listingEntries_)
    return;
  auto* job = new EntryListJob(this);
  job->setOutputLimit(kMaxScriptBytes);
  QString err;
  if (!job->start(EditorDirectory(), directory, pattern, &err)) {
    job->deleteLater();
    QMessageBox::warning(this, entries_text::title(), check_text::cannotStart().arg(err));
    return;
  }
  listingEntries_ = true;
  statusBar()->showMessage(entries_text::listing().arg(QDir::toNativeSeparators(directory)));
  connect(job, &EntryListJob::finished, this,
          [this, job, directory, target = QPointer<CTambloGUIView>(view)] {
            job->deleteLater();
            listingEntries_ = false;
            statusBar()->clearMessage();
            if (target)
              insertListed(target, *job, directory);
          });
}

void CMainFrame::insertListed(CTambloGUIView* view, const EntryListJob& job,
                              const QString& directory) {
  const QString said = decodeReport(job.errors()).trimmed();
  if (job.status() != 0 && !job.truncated()) {
    const QString why = said.isEmpty() ? check_text::endedBadly().arg(job.status()) : said;
    QMessageBox::warning(this, entries_text::title(), entries_text::cannotList().arg(why));
    return;
  }
  const QString lines = entryLines(job.output());
  if (lines.isEmpty()) {
    statusBar()->showMessage(entries_text::noneFound().arg(QDir::toNativeSeparators(directory)),
                             kOutcomeMessageMs);
  } else {
    const QString text = onOwnLines(view->textCursor(), lines);
    if (job.truncated() || !fits(view->doc(), text)) {
      QApplication::beep();
      QMessageBox::warning(this, entries_text::title(), entries_text::tooLarge());
      return;
    }
    insertAtCaret(view, text);
    statusBar()->showMessage(entries_text::inserted().arg(lines.count(QLatin1Char('\n'))),
                             kOutcomeMessageMs);
  }
  if (!said.isEmpty())
    QMessageBox::information(this, entries_text::title(), entries_text::leftOut().arg(said));
}
