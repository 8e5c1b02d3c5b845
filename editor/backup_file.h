// One unsaved document kept on disk while the editor runs, so that a killed editor
// does not take the text with it.
#pragma once

#include <QString>
#include <optional>

#include "script_codec.h"

struct BackupRecord {
  QString path;   // the script's file; empty while never saved
  QString title;  // "Tamb3" for an untitled script
  ScriptFormat format;
  QString text;  // lines separated by '\n'
};

// Writes `record` to `file` whole or not at all. Empty on success, else the reason.
QString WriteBackup(const QString& file, const BackupRecord& record);

// The record in `file`; nothing when it cannot be read or is not a backup.
std::optional<BackupRecord> ReadBackup(const QString& file);
