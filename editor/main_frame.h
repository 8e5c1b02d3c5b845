// The main window: MDI area of script windows, menus 128/129, toolbar 128, status
// bar, and the routing of every command to the active view, its document or itself.
#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <memory>

class CChildFrame;
class CHelpWindow;
class CTambloGUIDoc;
class CTambloGUIView;
class QLabel;
class QMdiArea;
class QMenu;
class QMimeData;
class QToolBar;
class RecentFileList;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(RecentFileList* recentFiles, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // File New: an empty document "TambN" in a window of its own.
  CTambloGUIDoc* OnFileNew();
  // Opens `path`, or activates its window when it is open already; null when the
  // document refused the file (it has told the user).
  CTambloGUIDoc* OpenDocumentFile(const QString& path);
  // Shows the help file beside the editor; does nothing when it cannot be read.
  void OnSyntaxTable();

  QAction* commandAction(int command) const;
  QMdiArea* mdiArea() const { return mdi_; }
  QToolBar* toolBar() const { return toolBar_; }
  CTambloGUIView* activeView() const;

 signals:
  void aboutRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createActions();
  void createMenus();
  void createToolBar();
  void createStatusBar();

  void onCommand(int command, bool checked);
  void onFileOpen();
  void onSave(bool as);
  void onNewWindow();
  void arrangeIcons();
  void openRecentFile(int index);
  void closeDocument(CTambloGUIDoc* doc);
  void onFrameClosed(CChildFrame* frame);

  CChildFrame* createFrame(CTambloGUIDoc* doc);
  void placeFrame(CChildFrame* frame);
  QList<CChildFrame*> framesOf(const CTambloGUIDoc* doc) const;
  QList<CTambloGUIDoc*> documents() const;
  bool openDroppedFiles(const QMimeData* data, bool open);

  void updateMenu();
  void updateCommands();
  void updateTitle();
  void updateCaptions(const CTambloGUIDoc* doc);
  void updateRecentFiles();
  void updateIndicators();
  void updateWindowList();

  RecentFileList* recent_;
  QMdiArea* mdi_;
  QToolBar* toolBar_ = nullptr;
  QHash<int, QAction*> actions_;
  QList<QMenu*> menu128_;
  QList<QMenu*> menu129_;
  int shownMenu_ = 0;
  QMenu* windowMenu_ = nullptr;
  QList<QAction*> windowList_;
  QLabel* message_ = nullptr;  // the prompt pane, "就绪" while idle
  QList<QLabel*> indicators_;
  int untitledCount_ = 0;
  std::unique_ptr<CHelpWindow> help_;
};
