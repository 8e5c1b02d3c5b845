// Writes icons 128 and 129 as PNG files for the desktop's icon theme:
// DIR/32/TambloGUI.png, DIR/16/TambloGUI.png and the document icon beside them.
#include <QDir>
#include <QGuiApplication>

#include "commands.h"
#include "pictures.h"
#include "shell_registration.h"

int main(int argc, char* argv[]) {
  QGuiApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() != 2) {
    return 2;
  }
  const QString document = ScriptMimeType().replace(QLatin1Char('/'), QLatin1Char('-'));
  for (int size : {16, 32}) {
    const QDir dir(arguments[1] + QLatin1Char('/') + QString::number(size));
    if (!QDir().mkpath(dir.path()) ||
        !IconImage(IDR_MAINFRAME, size).save(dir.filePath(QStringLiteral("TambloGUI.png"))) ||
        !IconImage(IDR_TAMBTYPE, size).save(dir.filePath(document + QStringLiteral(".png")))) {
      return 1;
    }
  }
  return 0;
}
