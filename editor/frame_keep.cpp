// Work that must not be lost: files changed by other programs under open documents,
// backups of unsaved text and their restoring after a kill, the workspace of the last
// session, Save all and Close all.
#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>

#include "backup_file.h"
#include "backup_store.h"
#include "child_frame.h"
#include "disk_watch.h"
#include "document.h"
#include "document_backup.h"
#include "keep_questions.h"
#include "main_frame.h"
#include "recent_files.h"
#include "settings.h"
#include "string_table.h"
#include "view.h"
#include "workspace.h"

namespace {

// One file however it is reached: through a link, or by its real path.
bool SameFile(const QString& a, const QString& b) {
  const QString realA = QFileInfo(a).canonicalFilePath();
  const QString realB = QFileInfo(b).canonicalFilePath();
  if (!realA.isEmpty() && !realB.isEmpty())
    return realA == realB;
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QString shownName(const BackupRecord& record) {
  return record.path.isEmpty() ? record.title + keep_text::untitled()
                               : QDir::toNativeSeparators(record.path);
}

}  // namespace

void CMainFrame::keepDocument(CTambloGUIDoc* doc) {
  diskWatch_->watch(doc);
  new DocumentBackup(doc, backups_->newBackupFile());
}

CTambloGUIDoc* CMainFrame::findDocument(const QString& path) const {
  for (CTambloGUIDoc* doc : documents()) {
    if (!doc->pathName().isEmpty() && SameFile(doc->pathName(), path))
      return doc;
  }
  return nullptr;
}

void CMainFrame::onFileTouched(CTambloGUIDoc* doc) {
  if (!doc->changedOnDisk())
    return;  // our own save, or a write of the same bytes
  if (doc->isModified() && !AskToReload(this, doc->title())) {
    doc->keepEditsOver();
    return;
  }
  reloadKeepingCaret(doc);
}

void CMainFrame::reloadKeepingCaret(CTambloGUIDoc* doc) {
  QList<QPair<CTambloGUIView*, int>> lines;
  for (CChildFrame* frame : framesOf(doc))
    lines.append({frame->view(), frame->view()->textCursor().blockNumber()});
  if (!doc->reload(this))
    return;
  for (const auto& [view, line] : lines) {
    const QTextBlock block =
        doc->textDocument()->findBlockByNumber(qMin(line, doc->textDocument()->blockCount() - 1));
    view->setTextCursor(QTextCursor(block));
    view->ensureCursorVisible();
  }
}

void CMainFrame::onFileSaveAll() {
  for (CTambloGUIDoc* doc : documents()) {
    if (!doc->isModified())
      continue;
    if (!doc->save(this))
      return;  // cancelled or failed: the user sees why before the next one
    recent_->add(doc->pathName());
  }
}

void CMainFrame::onWindowCloseAll() {
  for (CTambloGUIDoc* doc : documents()) {
    if (!doc->saveModified(this))
      return;
    for (CChildFrame* frame : framesOf(doc))
      frame->closeWithoutPrompt();
  }
}

void CMainFrame::ReopenDocuments(const QStringList& paths) {
  for (const QString& path : paths) {
    if (QFileInfo::exists(path))
      OpenDocumentFile(path);
  }
}

void CMainFrame::saveWorkspace() const {
  Workspace workspace{{}, saveGeometry()};
  for (const CTambloGUIDoc* doc : documents()) {
    if (!doc->pathName().isEmpty())
      workspace.documents.append(doc->pathName());
  }
  SaveWorkspace(*OpenSettings(), workspace);
}

void CMainFrame::OfferRestore() {
  std::vector<LeftBackups> left = backups_->leftBehind();
  QList<BackupRecord> records;
  for (LeftBackups& editor : left) {
    for (const QString& file : editor.files) {
      if (std::optional<BackupRecord> record = ReadBackup(file))
        records.append(*record);
    }
  }
  if (records.isEmpty()) {
    for (LeftBackups& editor : left) {
      if (editor.files.isEmpty())
        RemoveLeftBackups(editor);  // an editor that ended with nothing unsaved
    }
    return;  // what cannot be read stays for a person to look at
  }
  QStringList names;
  for (const BackupRecord& record : records)
    names.append(shownName(record));
  const RestoreAnswer answer = AskToRestore(this, names);
  if (answer == RestoreAnswer::Later)
    return;
  if (answer == RestoreAnswer::Restore) {
    for (const BackupRecord& record : records)
      restoreDocument(record);
  }
  for (LeftBackups& editor : left)
    RemoveLeftBackups(editor);
}

void CMainFrame::restoreDocument(const BackupRecord& record) {
  CTambloGUIDoc* doc = record.path.isEmpty() ? nullptr : findDocument(record.path);
  const bool opened = doc;
  if (!doc)
    doc = new CTambloGUIDoc(this);
  const QString title = record.path.isEmpty()
                            ? DocString(DocField::DocName) + QString::number(++untitledCount_)
                            : QString();
  // An open document keeps the name it was opened by, which may be the link's twin.
  doc->restore(opened ? doc->pathName() : record.path, title, record.text, record.format);
  if (!opened)
    createFrame(doc);
  // Kept again at once: the old backup goes next, and a kill may come before the timer.
  if (auto* backup = doc->findChild<DocumentBackup*>())
    backup->writeNow();
}
