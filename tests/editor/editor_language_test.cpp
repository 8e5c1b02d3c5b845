// The framework's own texts (standard buttons, the edit menu) in the program's
// language, loaded by the start sequence.
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app.h"
#include "commands.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "view.h"

// Checks that the button and menu texts supplied by Qt appear in Chinese once the editor has
// started. One test provokes the save prompt and reads its standard buttons, the other builds the
// view's standard context menu and reads its items. Both need the active script view that init
// verifies.
class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    app_ = StartEditor({"-Automation"});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    QVERIFY(frame_->activeView());
  }
  void cleanup() {
    CancelModalAnswers();
    app_.reset();
  }

  void savePromptButtons() {
    // Typing makes the document modified; closing an unchanged one would bring up no prompt to
    // read.
    QTest::keyClicks(frame_->activeView(), "abc");
    QMap<QMessageBox::StandardButton, QString> texts;
    OnNextModal([&](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      QVERIFY(message);
      for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
        QVERIFY(message->button(button));
        texts.insert(button, message->button(button)->text());
      }
      // The prompt has to be ended from inside the answer, since the close command below waits for
      // it. Cancel also keeps the window open, which the last check relies on.
      message->button(QMessageBox::Cancel)->click();
    });
    frame_->commandAction(ID_FILE_CLOSE)->trigger();
    QCOMPARE(texts.value(QMessageBox::Yes), QString::fromUtf8("是(&Y)"));
    QCOMPARE(texts.value(QMessageBox::No), QString::fromUtf8("否(&N)"));
    QCOMPARE(texts.value(QMessageBox::Cancel), QString::fromUtf8("取消"));
    QCOMPARE(frame_->mdiArea()->subWindowList().size(), 1);  // cancelled: still open
  }

  void editViewContextMenu() {
    CTambloGUIView* view = frame_->activeView();
    QTest::keyClicks(view, "abc");
    // Qt leaves this menu to the caller to delete, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(view->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) {
        // Qt may put the shortcut behind a tab in the item's text; only the part before it is
        // kept.
        texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
      }
    }
    QVERIFY2(texts.contains(QString::fromUtf8("撤消(&U)")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QString::fromUtf8("粘贴(&P)")), qPrintable(texts.join(u'|')));
    QVERIFY2(!texts.contains(QStringLiteral("&Undo")), qPrintable(texts.join(u'|')));
  }

 private:
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
};

QTEST_MAIN(LanguageTest)
#include "editor_language_test.moc"
