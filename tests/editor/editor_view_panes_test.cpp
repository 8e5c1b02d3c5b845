// The status-bar panes of the active script window: the caret's line and column, the
// file's encoding and its line ends, beside the lock-key panes.
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QtTest>

#include "app.h"
#include "commands.h"
#include "document.h"
#include "editor_test_support.h"
#include "main_frame.h"
#include "script_files.h"
#include "view.h"

namespace {

// Reads the status-bar labels while windows, carets and files change beneath them. Pane finds a
// label by its object name, which is the pane's numeric ID written as text. The tests use the
// window opened at start as a second subject: they switch between it and another window and expect
// the panes to follow the active one. Script files with known bytes are written to disk first and
// opened through the frame.
QLabel* Pane(const CMainFrame* frame, int id) {
  return frame->statusBar()->findChild<QLabel*>(QString::number(id));
}

}  // namespace

class ViewPanesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetUserDirs();
    app_ = StartEditor({QStringLiteral("-Automation")});
    frame_ = app_->mainFrame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
  }
  // No test here registers a modal answer, so there is none to cancel.
  void cleanup() { app_.reset(); }

  void panesStandBeforeTheLockKeys() {
    // The first pane must begin beyond the right edge of the message area; each later one is
    // compared with the left edge of the pane before it.
    int x = Pane(frame_, AFX_IDS_IDLEMESSAGE)->geometry().right();
    for (int id :
         {ID_INDICATOR_POSITION, ID_INDICATOR_ENCODING, ID_INDICATOR_LINE_END, ID_INDICATOR_CAPS}) {
      QLabel* pane = Pane(frame_, id);
      QVERIFY2(pane && pane->geometry().left() > x, qPrintable(QString::number(id)));
      x = pane->geometry().left();
    }
    // Without a script window there is nothing to show.
    frame_->commandAction(ID_FILE_CLOSE)->trigger();
    QTRY_VERIFY(frame_->mdiArea()->subWindowList().isEmpty());
    for (int id : {ID_INDICATOR_POSITION, ID_INDICATOR_ENCODING, ID_INDICATOR_LINE_END}) {
      // The labels still exist with no window open, and only their text is empty.
      QCOMPARE(Pane(frame_, id)->text(), QString());
    }
  }

  void positionFollowsTheCaretAndTheWindow() {
    CTambloGUIView* first = frame_->activeView();
    QCOMPARE(Pane(frame_, ID_INDICATOR_POSITION)->text(), QStringLiteral("行 1, 列 1"));
    first->setPlainText(QStringLiteral("[system_command]\n\techo 中文 done\n"));
    first->moveCursor(QTextCursor::Start);
    QTest::keyClick(first, Qt::Key_Down);
    // Nine steps from column 1 pass the tab, "echo", a space, two Chinese characters and another
    // space, and reach column 10 before "done". The tab and each Chinese character count as one
    // column.
    for (int i = 0; i < 9; ++i) {
      QTest::keyClick(first, Qt::Key_Right);
    }
    QCOMPARE(Pane(frame_, ID_INDICATOR_POSITION)->text(), QStringLiteral("行 2, 列 10"));
    QCOMPARE(first->caretLine(), 2);
    QCOMPARE(first->caretColumn(), 10);

    frame_->commandAction(ID_WINDOW_NEW)->trigger();  // its own caret, at the start
    QVERIFY(frame_->activeView() != first);
    QCOMPARE(Pane(frame_, ID_INDICATOR_POSITION)->text(), QStringLiteral("行 1, 列 1"));
    // The first view has kept its own caret, so its earlier position returns with it.
    frame_->mdiArea()->activatePreviousSubWindow();
    QCOMPARE(frame_->activeView(), first);
    QCOMPARE(Pane(frame_, ID_INDICATOR_POSITION)->text(), QStringLiteral("行 2, 列 10"));
  }

  void encodingAndLineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("lineEnds");
    QTest::newRow("UTF-8, CR LF") << QByteArray("[system_command]\r\necho \xE4\xB8\xAD\r\n")
                                  << "UTF-8"
                                  << "CR LF";
    // These two bytes are not valid UTF-8, as D0 cannot continue a sequence begun by D6, so the
    // file has to be read in the other encoding.
    QTest::newRow("GB18030, LF") << QByteArray("[system_command]\necho \xD6\xD0\n") << "GB18030"
                                 << "LF";
    // Two lines end in CR LF and one in LF; a single deviation is enough for the mixed label.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\r\n") << "UTF-8"
                           << "混合";
    // The literal is split because a hex escape takes in all hex digits that follow, and the "a"
    // would become part of \xBF.
    QTest::newRow("byte order mark, CR") << QByteArray(
                                                "\xEF\xBB\xBF"
                                                "a\rb")
                                         << "UTF-8 BOM"
                                         << "CR";
  }
  void encodingAndLineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, lineEnds);
    QVERIFY(frame_->OpenDocumentFile(WriteScript(QStringLiteral("script.tmb"), bytes)));
    QCOMPARE(Pane(frame_, ID_INDICATOR_ENCODING)->text(), encoding);
    QCOMPARE(Pane(frame_, ID_INDICATOR_LINE_END)->text(), lineEnds);
    // Back to the new script: written as this host writes new ones.
    frame_->mdiArea()->activatePreviousSubWindow();
    QCOMPARE(Pane(frame_, ID_INDICATOR_ENCODING)->text(), QStringLiteral("UTF-8"));
    QCOMPARE(Pane(frame_, ID_INDICATOR_LINE_END)->text(), QStringLiteral("LF"));
  }

  void savedEditEndsTheMix() {
    // One line ends in CR LF and the other in LF, so the file starts out mixed.
    CTambloGUIDoc* doc =
        frame_->OpenDocumentFile(WriteScript(QStringLiteral("mix.tmb"), "a\r\nb\n"));
    QVERIFY(doc);
    QCOMPARE(Pane(frame_, ID_INDICATOR_LINE_END)->text(), QStringLiteral("混合"));
    // The edit makes the document modified before the save. The pane then has to show one kind of
    // line end for the whole file, here CR LF.
    typeText(frame_->activeView(), QStringLiteral("x"));
    frame_->commandAction(ID_FILE_SAVE)->trigger();
    QVERIFY(!doc->isModified());
    QCOMPARE(Pane(frame_, ID_INDICATOR_LINE_END)->text(), QStringLiteral("CR LF"));
  }

 private:
  std::unique_ptr<CTambloGUIApp> app_;
  CMainFrame* frame_ = nullptr;
};

QTEST_MAIN(ViewPanesTest)
#include "editor_view_panes_test.moc"
