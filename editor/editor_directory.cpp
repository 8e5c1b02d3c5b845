/*
 * Resolves the program's directory and the help file's path from where the running executable
 * lies, returning both in the platform's own separators.
 */
#include "editor_directory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString EditorDirectory() {
  return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

QString HelpFileFor(const QString& programDirectory) {
  const QString name = QStringLiteral("tamblo.chm");
  const QDir program(programDirectory);
  const QString beside = program.filePath(name);
  const QString installed = program.filePath(QStringLiteral("../share/tamblo/") + name);
  // A help file in both places resolves to the one beside the program.
  if (!QFileInfo(beside).isFile() && QFileInfo(installed).isFile()) {
    return QDir::toNativeSeparators(QDir::cleanPath(installed));
  }
  return QDir::toNativeSeparators(beside);
}

QString HelpFile() {
  return HelpFileFor(QCoreApplication::applicationDirPath());
}
