// Scripts with a very long line open and switch as quickly as short ones: while a
// script holds a line past kLongLine its lines wrap at any character.
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QtTest>

#include "app.h"
#include "child_frame.h"
#include "editor_test_support.h"
#include "long_lines.h"
#include "main_frame.h"
#include "view.h"

class LongLineTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    app_ = StartEditor({QStringLiteral("-Automation")});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
  }
  void cleanup() { app_.reset(); }

  // Two scripts of one line of a million characters without a blank, opened and then
  // switched between, each shown.
  void openAndSwitch() {
    const QByteArray line(1000000, 'x');
    const QString first = WriteScript(QStringLiteral("first.tmb"), line);
    const QString second = WriteScript(QStringLiteral("second.tmb"), line);
    QList<CChildFrame*> windows;
    QBENCHMARK_ONCE {
      QVERIFY(frame_->OpenDocumentFile(first));
      QVERIFY(frame_->OpenDocumentFile(second));
      windows = LiveFrames(frame_->mdiArea());
      for (int i = 0; i < 4; ++i) {
        frame_->mdiArea()->setActiveSubWindow(windows[1 + i % 2]);
        frame_->activeView()->viewport()->repaint();
      }
    }
    QCOMPARE(windows.size(), 3);  // the empty script of the start as well
    const CTambloGUIView* view = frame_->activeView();
    QCOMPARE(view->document()->firstBlock().length(), line.size() + 1);
    QCOMPARE(view->wordWrapMode(), QTextOption::WrapAnywhere);
    QVERIFY(view->document()->firstBlock().layout()->lineCount() > 1);  // still wrapped
  }

  // The wrapping follows the longest line as it is edited, pasted or loaded.
  void wrapsAnywhereWhileALineIsLong() {
    CTambloGUIView* view = frame_->activeView();
    QCOMPARE(view->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QApplication::clipboard()->setText(QString(kLongLine + 1, u'y'));
    view->paste();
    QCOMPARE(view->wordWrapMode(), QTextOption::WrapAnywhere);
    QTextCursor cursor = view->textCursor();
    cursor.deletePreviousChar();
    QCOMPARE(view->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(QStringLiteral("zz\n"));
    QCOMPARE(view->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    const QString path = WriteScript(QStringLiteral("long.tmb"),
                                     "short\n" + QByteArray(kLongLine + 1, 'x') + "\nshort\n");
    QVERIFY(frame_->OpenDocumentFile(path));
    QCOMPARE(frame_->activeView()->wordWrapMode(), QTextOption::WrapAnywhere);
  }

 private:
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
};

QTEST_MAIN(LongLineTest)
#include "editor_long_line_test.moc"
