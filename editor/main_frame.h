// The main window: the MDI area of script windows and their documents, with menus
// 128/129, toolbar 128 and the status bar. Each command is an action of its own with
// its own slot (frame_commands.cpp); the menus follow the windows (frame_menus.cpp).
#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "script_check.h"
#include "script_codec.h"
#include "undo_job.h"

class CChildFrame;
class BackupStore;
struct BackupRecord;
class CheckPanel;
class DiskWatch;
class EntryListJob;
class PreviewWindow;
class RunPanel;
class CHelpWindow;
class CTambloGUIDoc;
class CTambloGUIView;
class FindBar;
class FrameStatusBar;
class FrameToolBar;
class QMdiArea;
class QMenu;
class QDropEvent;
class QToolBar;
class RecentFileList;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(RecentFileList* recentFiles, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The action of `command` (commands.h), as the menus and the toolbar show it.
  QAction* commandAction(int command) const;
  QMdiArea* mdiArea() const { return mdi_; }
  QToolBar* toolBar() const;
  CTambloGUIView* activeView() const;
  CheckPanel* checkPanel() const { return checkPanel_; }
  RunPanel* runPanel() const { return runPanel_; }
  // Where Run, Check and Preview start the interpreter for `doc`.
  QString runDirectory(const CTambloGUIDoc* doc) const;
  PreviewWindow* previewWindow() const { return preview_; }

 public slots:
  // File New: an empty document "TambN" in a window of its own.
  CTambloGUIDoc* OnFileNew();
  // Opens `path`, or activates its window when it is open already; null when the
  // document refused the file (it has told the user).
  CTambloGUIDoc* OpenDocumentFile(const QString& path);
  // Shows the help file beside the editor; does nothing when it cannot be read.
  void OnSyntaxTable();
  // Offers back the unsaved text of editors that were killed, then drops their backups.
  void OfferRestore();
  // Opens the scripts of the last session that are still there.
  void ReopenDocuments(const QStringList& paths);
  // 插入文件列表 once it has asked: the entry lines of the files under `directory`
  // whose names match `pattern` (all when empty) go in at the active script's caret
  // when the interpreter has listed them.
  void insertEntryList(const QString& directory, const QString& pattern);

 signals:
  void aboutRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void onFileOpen();
  void onFileClose();
  void onFileSave();
  void onFileSaveAs();
  void onFileSaveAll();
  void onFilePrint();
  void openRecentFile(int index);
  void onEditUndo();
  void onEditRedo();
  void onFileReopenUtf8();
  void onFileReopenGb18030();
  void onViewZoomIn();
  void onViewZoomOut();
  void onViewZoomReset();
  void onViewWordWrap(bool wrapping);
  void onViewShowBlanks(bool shown);
  void onViewTabbed(bool tabbed);
  void onEditCut();
  void onEditCopy();
  void onEditPaste();
  void onEditGoToLine();
  void onEditInsertEntries();
  void onRunScript();
  void onRunInEditor();
  void onRunInScriptFolder(bool inScriptFolder);
  void onCheckScript();
  void onNextProblem();
  void onPreviousProblem();
  void onShowProblems();
  void onPreviewScript();
  void onUndoRun();
  void onWindowNew();
  void onWindowArrange();
  void onWindowCloseAll();
  void onViewToolBar(bool shown);
  void onViewStatusBar(bool shown);

 private:
  // frame_commands.cpp
  void createActions();
  QAction* addCommand(int command);
  void watchActiveView();
  void updatePaste();
  void createViewCommands();
  void reopenAs(ScriptEncoding encoding);
  // The active script window's way of showing text, given to each new one.
  void applyViewOptions(CTambloGUIView* view) const;

  // frame_check.cpp
  // Starts a check of `bytes` as the script of `doc`; when it ends, its problems are
  // shown and handed to `then`. False with the reason in `err` when it cannot start.
  bool checkScript(CTambloGUIDoc* doc, const QByteArray& bytes,
                   const std::function<void(const QList<ScriptProblem>&)>& then, QString* err);
  // Saves and checks the script as Run does, asks before running one with errors, then
  // hands the view to `run`.
  void prepareRun(CTambloGUIView* view, const std::function<void(CTambloGUIView*)>& run);

  // frame_problems.cpp
  void showProblemLine(CTambloGUIDoc* doc, int line);
  // Goes to the problem after (`step` 1) or before (-1) the caret's line, round the end.
  void goToProblem(int step);

  // frame_run.cpp
  void runInTerminal(CTambloGUIView* view);
  void runInPanel(CTambloGUIView* view);
  void createRunPanel();
  void updateRunDirectory();

  // frame_undo.cpp
  // Runs `step` of an undo on the script at `scriptPath` with a busy cursor and the
  // step in the status bar, then hands the finished job to `then`.
  void startUndoJob(UndoJob::Step step, const QString& scriptPath,
                    const std::function<void(const UndoJob&)>& then);

  // frame_entries.cpp
  void insertListed(CTambloGUIView* view, const EntryListJob& job, const QString& directory);

  // frame_menus.cpp
  void createMenus();
  void updateMenu();
  void updateRecentFiles();
  void updateWindowList();

  // frame_keep.cpp
  void keepDocument(CTambloGUIDoc* doc);
  void onFileTouched(CTambloGUIDoc* doc);
  void reloadKeepingCaret(CTambloGUIDoc* doc);
  CTambloGUIDoc* findDocument(const QString& path) const;
  void restoreDocument(const BackupRecord& record);
  void saveWorkspace() const;

  void onActiveFrameChanged();
  void closeDocument(CTambloGUIDoc* doc);
  void onFrameClosed(CChildFrame* frame);
  CChildFrame* createFrame(CTambloGUIDoc* doc);
  void placeFrame(CChildFrame* frame);
  QList<CChildFrame*> framesOf(const CTambloGUIDoc* doc) const;
  QList<CTambloGUIDoc*> documents() const;
  // The dropped local files, opened when `open`; false when the drop is not files
  // the source lets us copy.
  bool openDroppedFiles(const QDropEvent* event, bool open);
  void updateTitle();
  void updateCaptions(const CTambloGUIDoc* doc);
  // The document's name in the titles, marked when it is read-only.
  static QString captionOf(const CTambloGUIDoc* doc);

  RecentFileList* recent_;
  QMdiArea* mdi_;
  FrameToolBar* toolBar_ = nullptr;
  FrameStatusBar* statusBar_ = nullptr;
  CheckPanel* checkPanel_ = nullptr;
  RunPanel* runPanel_ = nullptr;
  bool runInScriptFolder_ = false;  // 运行 > 在脚本所在目录中运行, kept in the settings
  PreviewWindow* preview_ = nullptr;
  FindBar* findBar_ = nullptr;  // below the script windows
  DiskWatch* diskWatch_ = nullptr;
  std::unique_ptr<BackupStore> backups_;

  QHash<int, QAction*> actions_;  // by command number, for the resources' menus
  QList<QAction*> viewActions_;   // enabled while a script window is active
  QAction* undoAct_ = nullptr;
  QAction* redoAct_ = nullptr;
  QAction* cutAct_ = nullptr;
  QAction* copyAct_ = nullptr;
  QAction* pasteAct_ = nullptr;
  QList<QMetaObject::Connection> viewLinks_;  // to the active view's signals

  QList<QMenu*> menu128_;
  QList<QMenu*> menu129_;
  int shownMenu_ = 0;
  QMenu* windowMenu_ = nullptr;
  QList<QAction*> windowList_;

  int untitledCount_ = 0;
  bool undoing_ = false;         // an undo's interpreter is running: a second waits for it
  bool listingEntries_ = false;  // one file list at a time
  std::unique_ptr<CHelpWindow> help_;
};
