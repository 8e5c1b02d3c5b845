// The About box and the syntax-table command. Built twice: beside the compiled
// help file, and in a directory without one, where the command shows nothing.
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "app.h"
#include "commands.h"
#include "editor_directory.h"
#include "editor_test_support.h"
#include "main_frame.h"

namespace {

// Drives the About box and the syntax-table command through the main frame's actions and looks at
// the windows that result. Each test gets a fresh editor from init. The About tests register their
// answer with OnNextModal before they trigger the command, because the trigger returns only after
// the box has closed; the answer stores what it saw and the test compares it afterwards.
// HelpWindows finds the help by type among the visible top-level windows, so a hidden browser does
// not count.
QList<QTextBrowser*> HelpWindows() {
  QList<QTextBrowser*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* browser = qobject_cast<QTextBrowser*>(widget); browser && browser->isVisible()) {
      windows.append(browser);
    }
  }
  return windows;
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    app_ = StartEditor({"-Automation"});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
  }
  void cleanup() {
    // An answer still waiting here would otherwise fire on a dialog of the next test.
    CancelModalAnswers();
    app_.reset();
  }

  void editorDirectoryIsTheProgramsOwn() {
    const QString dir = EditorDirectory();
    QVERIFY(dir.endsWith(QDir::separator()));
    QVERIFY(!dir.endsWith(QString(2, QDir::separator())));
    // QDir compares directories, not strings, so the trailing separator required above does not
    // matter here.
    QCOMPARE(QDir(dir), QDir(QCoreApplication::applicationDirPath()));
    // The file name is appended with no separator between, which works only because the directory
    // already ends in one.
    QVERIFY(QFileInfo::exists(dir + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
  }

  void aboutBoxOpensAndClosesOnEscape() {
    QString caption;
    QString text;
    QString button;
    QSize picture;
    bool wasModal = false;
    OnNextModal([&](QWidget* box) {
      caption = box->windowTitle();
      wasModal = box->isModal();
      for (QLabel* label : box->findChildren<QLabel*>()) {
        // Labels are told apart by content: the one with a pixmap is the picture, the other holds
        // the text.
        if (!label->pixmap().isNull()) {
          picture = label->pixmap().size();
        } else {
          text = label->text();
        }
      }
      if (auto* ok = box->findChild<QPushButton*>()) {
        button = ok->text();
      }
      QTest::keyClick(box, Qt::Key_Escape);
    });
    frame_->commandAction(ID_APP_ABOUT)->trigger();  // returns once the box has closed
    QVERIFY(wasModal);
    QCOMPARE(caption, QStringLiteral("关于 Zendry v1.0"));
    QVERIFY2(text.startsWith("Zendry v1.0\n--a rational batch tool.\n\n"), qPrintable(text));
    QCOMPARE(button, QStringLiteral("确定"));
    QCOMPARE(picture, QSize(107, 226));
    QVERIFY(!QApplication::activeModalWidget());
  }

  void aboutBoxOkButtonCloses() {
    bool clicked = false;
    OnNextModal([&](QWidget* box) {
      QPushButton* ok = box->findChild<QPushButton*>();
      QVERIFY(ok && ok->isDefault());
      QTest::mouseClick(ok, Qt::LeftButton);
      // Reached only if the checks above passed: a failing QVERIFY leaves just the lambda, and the
      // flag then stays false for the test to see.
      clicked = true;
    });
    frame_->commandAction(ID_APP_ABOUT)->trigger();
    QVERIFY(clicked);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // The box asks for the Chinese system face; it is shown in the installed CJK face,
  // Latin text included, as the rest of the editor is.
  void aboutBoxTextInTheCjkFace() {
    QString requested;
    QString shown;
    OnNextModal([&](QWidget* box) {
      // font() gives the family that was asked for; fontInfo(), used for the label below, gives
      // the one that font matching really found.
      requested = box->font().family();
      for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->pixmap().isNull()) {
          shown = label->fontInfo().family();
        }
      }
      QTest::keyClick(box, Qt::Key_Escape);
    });
    frame_->commandAction(ID_APP_ABOUT)->trigger();
    QCOMPARE(requested, QStringLiteral("SimSun"));
    QCOMPARE(shown, QStringLiteral("WenQuanYi Micro Hei"));
  }

  // From the toolbar with no script window open, then a second time.
  void syntaxTable() {
    frame_->commandAction(ID_FILE_CLOSE)->trigger();
    // Polled, because a closed window may leave the list only after the event loop has run.
    QTRY_VERIFY(frame_->mdiArea()->subWindowList().isEmpty());
    // The click goes to the button the toolbar made for the action, so the toolbar's own wiring is
    // tested and not just the action.
    QWidget* button = frame_->toolBar()->widgetForAction(frame_->commandAction(ID_SYNTAX_TABLE));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());  // never a message of its own

#if TAMBLO_EXPECT_HELP
    QVERIFY(QFile::exists(EditorDirectory() + "tamblo.chm"));
    QCOMPARE(HelpWindows().size(), 1);
    QTextBrowser* help = HelpWindows().first();
    QCOMPARE(help->windowTitle(), QStringLiteral("Tamblo 语法表"));
    QCOMPARE(help->source().path(), QStringLiteral("/html/index.htm"));
    QVERIFY2(help->toPlainText().contains("[txt_content_replace]"),
             qPrintable(help->toPlainText()));
    // Moves the browser away from the index, so that the second trigger has something to bring
    // back.
    help->setSource(QUrl("chm:/html/copy_file.htm"));
    QVERIFY(help->toPlainText().contains("[copy_file]"));

    frame_->commandAction(ID_SYNTAX_TABLE)->trigger();
    // The same pointer must be the only entry: the command reuses the open window and returns it
    // to the index page.
    QCOMPARE(HelpWindows(), QList<QTextBrowser*>{help});
    QCOMPARE(help->source().path(), QStringLiteral("/html/index.htm"));
#else
    QVERIFY(!QFile::exists(EditorDirectory() + "tamblo.chm"));
    QVERIFY(HelpWindows().isEmpty());
    frame_->commandAction(ID_SYNTAX_TABLE)->trigger();
    QVERIFY(HelpWindows().isEmpty());
#endif
  }

 private:
  // The frame pointer is taken from app_ and is of use only while app_ lives; init sets both anew
  // before each test.
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
};

QTEST_MAIN(HelpTest)
#include "editor_help_test.moc"
