// Keeps a backup of one document while it holds unsaved text: written a moment after
// the last edit, removed once the document is saved, back to unmodified, or closed.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class CTambloGUIDoc;

class DocumentBackup : public QObject {
  Q_OBJECT
 public:
  // How long after the last edit the backup is written.
  static constexpr int kDelayMs = 2000;

  // A child of `doc`, so it goes when the document does; writes to `file`.
  DocumentBackup(CTambloGUIDoc* doc, const QString& file);
  ~DocumentBackup() override;

  QString file() const { return file_; }

 public slots:
  // Writes the backup now when the document holds unsaved text.
  void writeNow();

 private:
  void remove();

  CTambloGUIDoc* doc_;
  QString file_;
  QTimer timer_;
  QString lastError_;  // told once, not at every edit
};
