#include "splash_window.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

#include "pictures.h"

namespace {

// One splash screen per program, touched by the user-interface thread only.
struct SplashState {
  bool enabled = false;
  CSplashWindow* window = nullptr;
};

SplashState& State() {
  static SplashState state;
  return state;
}

bool ClosesSplash(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      return true;
    default:
      return false;
  }
}

}  // namespace

CSplashWindow::CSplashWindow(QWidget* owner)
    // Above the main window for its time: window managers put the main window, shown
    // after us, on top otherwise.
    : QSplashScreen(owner ? owner->screen() : nullptr, SplashPicture(),
                    Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint) {
  setParent(owner, windowFlags());  // goes with the main window
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);  // keys go to the program, which we filter
  setFixedSize(size());
  // At start the main window is not shown yet: centre on the screen it will use.
  const QScreen* screen = owner ? owner->screen() : nullptr;
  if (screen) {
    QRect frame = rect();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &CSplashWindow::CloseSplash);
  timer_.start(kDisplayMilliseconds);
}

CSplashWindow::~CSplashWindow() {
  if (State().window == this) {
    State().window = nullptr;
  }
}

void CSplashWindow::SetSplashEnabled(bool enable) {
  State().enabled = enable;
}

void CSplashWindow::ShowSplash(QWidget* owner) {
  if (!State().enabled || State().window) {
    return;
  }
  auto* splash = new CSplashWindow(owner);
  State().window = splash;
  splash->show();
  splash->repaint();
}

bool CSplashWindow::FilterAppMessage(QObject* watched, QEvent* event) {
  CSplashWindow* splash = Current();
  if (!splash) {
    return false;
  }
  if (event->type() == QEvent::Show && watched != splash && watched->isWidgetType()) {
    // A message box must be seen and take its first click: the splash gives way.
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow() && widget->isModal()) {
      splash->CloseSplash();
    }
    return false;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    // Claim the key so that no shortcut fires; the key press that follows closes us.
    event->accept();
    return true;
  }
  if (!ClosesSplash(event->type())) {
    return false;
  }
  splash->CloseSplash();
  return true;
}

CSplashWindow* CSplashWindow::Current() {
  CSplashWindow* splash = State().window;
  return splash && !splash->closed_ ? splash : nullptr;
}

void CSplashWindow::CloseSplash() {
  if (closed_) {
    return;
  }
  closed_ = true;
  timer_.stop();
  QWidget* owner = parentWidget();
  const bool wasActive = isActiveWindow() && QApplication::activeWindow() == this;
  close();  // deletes this once control is back in the event loop
  if (owner && owner->isVisible()) {
    owner->repaint();
    if (wasActive) {
      owner->activateWindow();  // where the keyboard was before the splash took it
    }
  }
}
