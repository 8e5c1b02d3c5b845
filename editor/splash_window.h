// The splash screen shown while the editor starts: closed by its timer, or by the
// first key or button press anywhere in the program, which it swallows.
#pragma once

#include <QSplashScreen>
#include <QTimer>

class CSplashWindow : public QSplashScreen {
  Q_OBJECT
 public:
  ~CSplashWindow() override;

  static void SetSplashEnabled(bool enable);
  // Shows the splash screen over `owner`'s screen unless it is disabled or shown.
  static void ShowSplash(QWidget* owner);
  // Called with every event of the program before it is delivered; true when the
  // event closed the splash screen and must go no further. A modal window that shows
  // closes the splash too, and gets its event.
  static bool FilterAppMessage(QObject* watched, QEvent* event);
  // The splash screen while it is shown, else null.
  static CSplashWindow* Current();

  void CloseSplash();

  static constexpr int kDisplayMilliseconds = 2750;

 private:
  explicit CSplashWindow(QWidget* owner);

  QTimer timer_;
  bool closed_ = false;
};
