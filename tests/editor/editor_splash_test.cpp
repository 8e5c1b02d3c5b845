// The splash screen: shown at start, closed by its timer or by the first key or
// button press anywhere, which goes no further.
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "splash_window.h"
#include "view.h"

// Starts the editor with its splash showing and checks what closes it and what becomes of the
// event that did. init guarantees an open splash, reached through CSplashWindow::Current, which is
// null again once it has closed. The input tests send an event to the frame or its view, expect
// the splash to go and the target to stay unchanged; two of them then repeat the key to show that
// it works normally afterwards. cleanup waits for the splash to disappear, so that the next test
// cannot pick up an old one.
class SplashTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    app_ = StartEditor({});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    QVERIFY(CSplashWindow::Current());
  }
  void cleanup() {
    CancelModalAnswers();
    app_.reset();
    QTRY_VERIFY(!CSplashWindow::Current());
  }

  void pictureSizedAndCentred() {
    CSplashWindow* splash = CSplashWindow::Current();
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->size(), QSize(360, 300));
    // The splash is centred on the available area of the frame's screen, not on the frame.
    QCOMPARE(splash->geometry().center(), frame_->screen()->availableGeometry().center());
  }

  void closesOnItsTimer() {
    // QPointer turns null when its object is deleted, which shows the deletion itself and not just
    // the closing.
    QPointer<CSplashWindow> splash = CSplashWindow::Current();
    // Ten times the display time is only an upper bound for slow machines; the wait ends as soon
    // as the splash is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!CSplashWindow::Current(), 10 * CSplashWindow::kDisplayMilliseconds);
    QTRY_VERIFY(splash.isNull());  // it deletes itself
  }

  void keyPressClosesAndIsConsumed() {
    CTambloGUIView* view = frame_->activeView();
    QTest::keyClick(view, Qt::Key_A);
    QVERIFY(!CSplashWindow::Current());
    QCOMPARE(view->toPlainText(), QString());
    QTest::keyClick(view, Qt::Key_B);
    QCOMPARE(view->toPlainText(), QStringLiteral("b"));
  }

  void shortcutKeyIsConsumedToo() {
    QTest::keyClick(frame_->activeView(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(!CSplashWindow::Current());
    // Still one window: the first Ctrl+N closed the splash and created nothing. The second one
    // below brings the count to two.
    QCOMPARE(frame_->mdiArea()->subWindowList().size(), 1);
    QVERIFY(QTest::qWaitForWindowActive(frame_));  // the keyboard is back with the frame
    QTest::keyClick(frame_->activeView(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(frame_->mdiArea()->subWindowList().size(), 2);
  }

  void mousePressClosesAndIsConsumed() {
    QWidget* viewport = frame_->activeView()->viewport();
    QTest::mouseMove(viewport, QPoint(10, 10));
    QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent straight to the viewport and handled before the call returns, so the check below sees
    // its effect at once.
    QApplication::sendEvent(viewport, &wheel);
    QTest::keyRelease(frame_->activeView(), Qt::Key_Shift);
    QVERIFY(CSplashWindow::Current());  // moving, turning the wheel, releasing: no

    // A press on the menu bar would open the File menu; it only closes the splash.
    QMenuBar* bar = frame_->menuBar();
    // The centre of the first menu's title, in the bar's own coordinates, where a press would
    // normally open that menu.
    const QPoint file = bar->actionGeometry(bar->actions().first()).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, file);
    QVERIFY(!CSplashWindow::Current());
    QVERIFY(!bar->activeAction() || !bar->activeAction()->menu()->isVisible());
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, file);
  }

  void pressOnTheSplashItselfCloses() {
    QTest::mouseClick(CSplashWindow::Current(), Qt::RightButton);
    QVERIFY(!CSplashWindow::Current());
  }

  void staysAboveTheMainFrame() {
    CSplashWindow* splash = CSplashWindow::Current();
    QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(splash->isVisible());
    QVERIFY(frame_->isVisible());
  }

  // A file refused at start: its message box shows without the splash over it, and
  // the first click on OK reaches the box.
  void messageBoxAtStartTakesTheFirstClick() {
    // The editor that init started is dropped, and its splash waited for, so that whatever the
    // answer finds belongs to the start below.
    app_.reset();
    frame_ = nullptr;
    QTRY_VERIFY(!CSplashWindow::Current());

    bool splashGone = false;
    bool closedByClick = false;
    OnNextModal([&](QWidget* box) {
      splashGone = !CSplashWindow::Current();
      // Current() alone could be null while a splash window is still on screen, so the visible
      // top-level windows are searched as well.
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<CSplashWindow*>(window) && window->isVisible()) {
          splashGone = false;
        }
      }
      auto* message = qobject_cast<QMessageBox*>(box);
      QVERIFY(message && message->button(QMessageBox::Ok));
      QTest::mouseClick(message->button(QMessageBox::Ok), Qt::LeftButton);
      // Had the splash swallowed the click, the box would still be open here.
      closedByClick = !box->isVisible();
      if (!closedByClick) {
        message->button(QMessageBox::Ok)->click();  // so that the start sequence ends
      }
    });
    // Begins as true, so that the false checked below can only come from the start sequence.
    bool started = true;
    app_ = StartEditor({TestHome() + QStringLiteral("/files/no such dir/x.tmb")}, &started);
    QVERIFY(!started);
    QVERIFY(splashGone);
    QVERIFY(closedByClick);
  }

  void shownOncePerMainFrame() {
    CSplashWindow* splash = CSplashWindow::Current();
    // Asking again while a splash is open must keep the existing window, hence the same pointer.
    CSplashWindow::ShowSplash(frame_);
    QCOMPARE(CSplashWindow::Current(), splash);
  }

 private:
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
};

QTEST_MAIN(SplashTest)
#include "editor_splash_test.moc"
