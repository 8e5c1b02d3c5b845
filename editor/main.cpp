/*
 * Starts Qt and the application object, then runs the event loop unless InitInstance declines.
 */
#include <QApplication>

#include "app.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  CTambloGUIApp app;
  if (!app.InitInstance(application.arguments().mid(1))) {
    return app.exitCode();
  }
  return application.exec();
}
