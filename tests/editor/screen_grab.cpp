// Saves the whole screen of the current display as a PNG file: screen_grab FILE.
// Used by screenshot.sh under Xvfb; not a test.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char* argv[]) {
  QGuiApplication application(argc, argv);
  if (application.arguments().size() != 2) {
    return 2;
  }
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  return shot.save(application.arguments()[1], "PNG") ? 0 : 1;
}
