/*
 * Loads the compiled-in pictures, cutting toolbar images out of one strip and picking icon files
 * by resource number and size.
 */
#include "pictures.h"

#include <QImage>

#include "commands.h"

QIcon ToolbarImage(int index) {
  const QImage strip(QStringLiteral(":/res/toolbar.png"));
  // Images lie side by side: number 3 starts at x = 48.
  return QIcon(QPixmap::fromImage(
      strip.copy(kToolbarImageWidth * index, 0, kToolbarImageWidth, kToolbarImageHeight)));
}

QString IconFile(int resource, int size) {
  // IDR_MAINFRAME at 32 gives ":/res/icons/32/TambloGUI.png"; any other number gives the document
  // icon.
  return QStringLiteral(":/res/icons/%1/%2.png")
      .arg(size)
      .arg(resource == IDR_MAINFRAME ? QStringLiteral("TambloGUI")
                                     : QStringLiteral("application-x-tamblogui-document"));
}

QIcon AppIcon(int resource) {
  QIcon icon;
  icon.addPixmap(QPixmap(IconFile(resource, 32)));
  // Both sizes are added so that Qt can choose the one that suits the place.
  icon.addPixmap(QPixmap(IconFile(resource, 16)));
  return icon;
}

QPixmap SplashPicture() {
  return QPixmap(QStringLiteral(":/res/splash.png"));
}

QPixmap AboutPicture() {
  return QPixmap(QStringLiteral(":/res/about.png"));
}
