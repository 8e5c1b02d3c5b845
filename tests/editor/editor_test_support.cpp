/*
 * Gives the editor's tests a private home on disk, a started editor and answers to its dialogs. A
 * test calls ResetUserDirs before StartEditor, so that the editor finds its directories empty, and
 * calls OnNextModal before the step that opens a dialog, since a modal dialog can hold up the code
 * that opened it. The answers wait as timers owned by the application object, where
 * CancelModalAnswers finds them by name.
 */
#include "editor_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "app.h"
#include "child_frame.h"
#include "main_frame.h"

QString TestHome() {
  QString home = qEnvironmentVariable("TAMBLO_TEST_HOME");
  if (home.isEmpty()) {
    // Ends the process here, because ResetUserDirs deletes this directory with all it holds and
    // must not be given an empty path.
    qFatal("TAMBLO_TEST_HOME is not set; run the test through ctest");
  }
  return home;
}

void ResetUserDirs() {
  QDir(TestHome()).removeRecursively();
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    const QString dir = qEnvironmentVariable(name);
    // A failed QVERIFY returns from this function only; the caller goes on with its next line.
    QVERIFY(QDir().mkpath(dir));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QVERIFY(QDir().mkpath(TestHome() + QStringLiteral("/files")));
}

QString WriteScript(const QString& name, const QByteArray& bytes) {
  QString path = TestHome() + QStringLiteral("/files/") + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    qFatal("cannot write %s", qPrintable(path));
  }
  return path;
}

QStringList RegistrationFiles() {
  return {
      "mime/packages/TambloGUI.Document.xml",
      "applications/TambloGUI.desktop",
      "icons/hicolor/32x32/apps/TambloGUI.png",
      "icons/hicolor/16x16/mimetypes/application-x-tamblogui-document.png",
  };
}

QStringList Captions(const CMainFrame* frame) {
  QStringList captions;
  for (const QMdiSubWindow* window : frame->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
    captions.append(ShownTitle(window));
  }
  return captions;
}

std::unique_ptr<CTambloGUIApp> StartEditor(const QStringList& arguments, bool* started) {
  auto app = std::make_unique<CTambloGUIApp>();
  const bool ok = app->InitInstance(arguments);
  if (started) {
    *started = ok;
  }
  return app;
}

CMainFrame* StartEditorOn(const QString& path, std::unique_ptr<CTambloGUIApp>* app) {
  *app = StartEditor({QStringLiteral("-Automation"), path});
  // *app is filled even when null is returned below, so the caller owns the application either
  // way.
  CMainFrame* frame = (*app)->mainFrame();
  if (!frame || !QTest::qWaitForWindowActive(frame) || !frame->activeView())
    return nullptr;
  return frame;
}

void OnNextModal(const std::function<void(QWidget*)>& answer) {
  auto* timer = new QTimer(qApp);
  timer->setObjectName(QStringLiteral("modalAnswer"));
  timer->setInterval(10);
  int triesLeft = 3000;  // 30 s: a loaded machine can be slow to show a dialog
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, triesLeft]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    const bool shown = modal && modal->isVisible();
    if (shown || --triesLeft == 0) {
      // Stopped before the answer runs: the answer may enter a nested event loop, where this timer
      // would fire again.
      timer->stop();
      timer->deleteLater();
      if (shown) {
        answer(modal);
      }
    }
  });
  timer->start();
}

void CancelModalAnswers() {
  for (QTimer* timer :
       qApp->findChildren<QTimer*>(QStringLiteral("modalAnswer"), Qt::FindDirectChildrenOnly)) {
    // deleteLater waits for the event loop, and until then a running timer could still answer a
    // dialog.
    timer->stop();
    timer->deleteLater();
  }
}

QString MenuEntry(const QString& text, int command) {
  return QStringLiteral("%1=%2").arg(text).arg(command);
}

QStringList MenuItems(const QMenu* menu) {
  QStringList items;
  for (const QAction* action : menu->actions()) {
    if (!action->isVisible()) {
      continue;
    }
    // An action without data counts as command 0, giving "text=0".
    items.append(action->isSeparator() ? QStringLiteral("-")
                                       : MenuEntry(action->text(), action->data().toInt()));
  }
  return items;
}
