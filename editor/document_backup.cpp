#include "document_backup.h"

#include <QFile>
#include <QTextDocument>
#include <cstdio>

#include "backup_file.h"
#include "document.h"

DocumentBackup::DocumentBackup(CTambloGUIDoc* doc, const QString& file)
    : QObject(doc), doc_(doc), file_(file) {
  timer_.setSingleShot(true);
  timer_.setInterval(kDelayMs);
  connect(&timer_, &QTimer::timeout, this, &DocumentBackup::writeNow);
  connect(doc->textDocument(), &QTextDocument::contentsChanged, &timer_,
          qOverload<>(&QTimer::start));
  connect(doc, &CTambloGUIDoc::modifiedChanged, this, [this](bool modified) {
    if (!modified) {
      timer_.stop();
      remove();
    }
  });
}

DocumentBackup::~DocumentBackup() {
  // Closed, saved or not: the user has decided about the text.
  remove();
}

void DocumentBackup::writeNow() {
  timer_.stop();
  if (!doc_->isModified()) {
    remove();
    return;
  }
  const QString error =
      WriteBackup(file_, {doc_->pathName(), doc_->title(), doc_->format(), doc_->text()});
  // The user goes on editing either way; the old backup, if any, stays whole.
  if (!error.isEmpty() && error != lastError_)
    std::fprintf(stderr, "TambloGUI: cannot keep a backup in %s: %s\n", qPrintable(file_),
                 qPrintable(error));
  lastError_ = error;
}

void DocumentBackup::remove() {
  QFile::remove(file_);
}
