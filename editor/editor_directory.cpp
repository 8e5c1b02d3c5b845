/*
 * Asks Qt for the executable's folder, so a QCoreApplication must already exist.
 */
#include "editor_directory.h"

#include <QCoreApplication>
#include <QDir>

QString EditorDirectory() {
  return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}
