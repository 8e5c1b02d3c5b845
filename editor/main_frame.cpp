#include "main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMimeData>
#include <QStyle>
#include <QVBoxLayout>

#include "backup_store.h"
#include "check_panel.h"
#include "child_frame.h"
#include "commands.h"
#include "disk_watch.h"
#include "document.h"
#include "editor_directory.h"
#include "find_bar.h"
#include "frame_status_bar.h"
#include "frame_tool_bar.h"
#include "help_window.h"
#include "pictures.h"
#include "preview_window.h"
#include "recent_files.h"
#include "splash_window.h"
#include "string_table.h"
#include "view.h"

namespace {

// How long the find bar's messages stay in the status bar.
constexpr int kFindMessageMs = 5000;

}  // namespace

CMainFrame::CMainFrame(RecentFileList* recentFiles, QWidget* parent)
    : QMainWindow(parent),
      recent_(recentFiles),
      mdi_(new QMdiArea(this)),
      diskWatch_(new DiskWatch(this)),
      backups_(std::make_unique<BackupStore>()) {
  setWindowTitle(LoadString(IDR_MAINFRAME));
  setWindowIcon(AppIcon(IDR_MAINFRAME));
  // The find bar sits below the script windows, above the status bar.
  auto* centre = new QWidget(this);
  auto* column = new QVBoxLayout(centre);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(mdi_);
  findBar_ = new FindBar([this] { return activeView(); }, centre);
  column->addWidget(findBar_);
  setCentralWidget(centre);
  setAcceptDrops(true);
  resize(800, 600);

  createActions();
  createMenus();
  toolBar_ = new FrameToolBar([this](int command) { return commandAction(command); }, this);
  addToolBar(Qt::TopToolBarArea, toolBar_);
  statusBar_ = new FrameStatusBar(this);
  setStatusBar(statusBar_);
  connect(toolBar_, &FrameToolBar::promptlessButtonHovered, statusBar_,
          &FrameStatusBar::blankIdleMessage);
  // The bars' context menu can hide the toolbar too: the check mark follows it.
  connect(toolBar_, &QToolBar::visibilityChanged, this,
          [this] { commandAction(ID_VIEW_TOOLBAR)->setChecked(!toolBar_->isHidden()); });

  checkPanel_ = new CheckPanel(this);
  addDockWidget(Qt::BottomDockWidgetArea, checkPanel_);
  checkPanel_->hide();  // until the first check
  connect(checkPanel_, &CheckPanel::lineActivated, this, &CMainFrame::showProblemLine);
  createRunPanel();
  preview_ = new PreviewWindow(this);

  connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::onActiveFrameChanged);
  // Nothing to search without a script window.
  connect(mdi_, &QMdiArea::subWindowActivated, findBar_, [this] {
    if (!activeView()) {
      findBar_->hide();
    }
  });
  connect(findBar_, &FindBar::message, statusBar_,
          [this](const QString& text) { statusBar_->showMessage(text, kFindMessageMs); });
  connect(recent_, &RecentFileList::changed, this, &CMainFrame::updateRecentFiles);
  connect(diskWatch_, &DiskWatch::touched, this, &CMainFrame::onFileTouched);

  updateRecentFiles();
  onActiveFrameChanged();

  CSplashWindow::ShowSplash(this);
}

CMainFrame::~CMainFrame() {
  // Our children outlive this part of the object and still signal on their way
  // out (the MDI area reports its last activation, views their undo state).
  for (QObject* child : findChildren<QObject*>()) {
    // Drops the links whose receiver is this window, including lambdas that have it as their
    // context.
    child->disconnect(this);
  }
}

QToolBar* CMainFrame::toolBar() const {
  return toolBar_;
}

CTambloGUIView* CMainFrame::activeView() const {
  auto* frame = qobject_cast<CChildFrame*>(mdi_->activeSubWindow());
  // A closing frame counts as no active window, so the title and the status bar let go of its view
  // while it is still the MDI area's active one.
  return frame && !frame->isClosing() ? frame->view() : nullptr;
}

void CMainFrame::onActiveFrameChanged() {
  updateMenu();
  watchActiveView();
  statusBar_->followView(activeView());
  updateRunDirectory();
  updateTitle();
}

CTambloGUIDoc* CMainFrame::OnFileNew() {
  auto* doc = new CTambloGUIDoc(this);
  doc->newDocument(DocString(DocField::DocName) + QString::number(++untitledCount_));
  createFrame(doc);
  return doc;
}

CTambloGUIDoc* CMainFrame::OpenDocumentFile(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  if (CTambloGUIDoc* doc = findDocument(full)) {
    mdi_->setActiveSubWindow(framesOf(doc).first());
    return doc;
  }
  auto doc = std::make_unique<CTambloGUIDoc>(this);
  if (!doc->openDocument(full, this)) {
    return nullptr;
  }
  recent_->add(doc->pathName());
  createFrame(doc.get());
  if (!doc->loadNotice().isEmpty()) {
    statusBar_->showMessage(doc->loadNotice());
  }
  return doc.release();  // the frame owns it now
}

void CMainFrame::closeDocument(CTambloGUIDoc* doc) {
  // Asks once for the document, however many windows show it; if the answer is no, they stay open.
  if (!doc->saveModified(this)) {
    return;
  }
  for (CChildFrame* frame : framesOf(doc)) {
    frame->closeWithoutPrompt();
  }
}

CChildFrame* CMainFrame::createFrame(CTambloGUIDoc* doc) {
  auto* view = new CTambloGUIView(doc);
  applyViewOptions(view);
  auto* frame = new CChildFrame(view);
  mdi_->addSubWindow(frame);
  placeFrame(frame);
  view->viewport()->installEventFilter(this);  // dropped files open as scripts
  connect(frame, &CChildFrame::frameClosed, this, &CMainFrame::onFrameClosed);
  connect(frame, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::updateTitle);
  if (framesOf(doc).size() == 1) {
    keepDocument(doc);
    connect(doc, &CTambloGUIDoc::titleChanged, this, [this, doc] {
      updateCaptions(doc);
      updateTitle();
      updateRunDirectory();
      if (!doc->pathName().isEmpty()) {
        recent_->add(doc->pathName());
      }
    });
    connect(doc, &CTambloGUIDoc::modifiedChanged, this, [this, doc] {
      updateCaptions(doc);
      updateTitle();
    });
  }
  updateCaptions(doc);
  frame->show();
  mdi_->setActiveSubWindow(frame);
  view->setFocus();
  return frame;
}

// A new window goes one caption step right and down from the one before it, as a
// classic MDI client places them, and is sized so that the steps that fit in the
// client area all keep it inside; past the last step it starts again at the top left.
void CMainFrame::placeFrame(CChildFrame* frame) {
  QSize area;
  if (mdi_->isVisible()) {
    area = mdi_->viewport()->size();
  } else {
    layout()->activate();  // the hidden window is not laid out yet
    centralWidget()->layout()->activate();
    area = mdi_->contentsRect().size();
  }
  const QStyle* style = frame->style();
  const int step = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame) +
                   style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
  const int steps = step > 0 ? area.height() / (3 * step) : 0;
  const int index = static_cast<int>(mdi_->subWindowList().size() - 1) % (steps + 1);
  const QSize size = (area - QSize(steps * step, steps * step)).expandedTo(QSize(1, 1));
  frame->setGeometry(QRect(QPoint(index * step, index * step), size));
}

void CMainFrame::onFrameClosed(CChildFrame* frame) {
  CTambloGUIDoc* doc = frame->doc();
  if (framesOf(doc).isEmpty()) {
    // Deferred, since this runs inside a signal of the frame that still refers to the document.
    doc->deleteLater();
  } else {
    // The remaining windows are numbered anew, and a single one loses its number.
    updateCaptions(doc);
  }
  onActiveFrameChanged();
}

QList<CChildFrame*> CMainFrame::framesOf(const CTambloGUIDoc* doc) const {
  QList<CChildFrame*> frames = LiveFrames(mdi_);
  frames.removeIf([doc](const CChildFrame* frame) { return frame->doc() != doc; });
  return frames;
}

QList<CTambloGUIDoc*> CMainFrame::documents() const {
  QList<CTambloGUIDoc*> docs;
  for (const CChildFrame* frame : LiveFrames(mdi_)) {
    if (!docs.contains(frame->doc())) {
      docs.append(frame->doc());
    }
  }
  return docs;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  for (CTambloGUIDoc* doc : documents()) {
    if (!doc->saveModified(this)) {
      event->ignore();
      return;
    }
  }
  saveWorkspace();
  for (CChildFrame* frame : LiveFrames(mdi_)) {
    frame->closeWithoutPrompt();
  }
  if (help_) {
    help_->close();
  }
  event->accept();
}

namespace {

// Dropped files are opened, never taken: the source must not delete them as it would
// after a move.
void acceptAsCopy(QDropEvent* event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

bool CMainFrame::openDroppedFiles(const QDropEvent* event, bool open) {
  const QMimeData* data = event->mimeData();
  if (!data->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
    return false;
  }
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) {
      return false;
    }
    paths.append(url.toLocalFile());
  }
  if (open) {
    activateWindow();
    for (const QString& path : paths) {
      OpenDocumentFile(path);
    }
  }
  return !paths.isEmpty();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (openDroppedFiles(event, false)) {
    acceptAsCopy(event);
  }
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
  if (openDroppedFiles(event, false)) {
    acceptAsCopy(event);
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (openDroppedFiles(event, true)) {
    acceptAsCopy(event);
  }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      // A script window takes dropped text itself but leaves dropped files to us.
      if (auto* drop = static_cast<QDropEvent*>(event);
          openDroppedFiles(drop, event->type() == QEvent::Drop)) {
        acceptAsCopy(drop);
        return true;
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::updateTitle() {
  const CTambloGUIView* view = activeView();
  const QString title = LoadString(IDR_MAINFRAME);
  if (!view) {
    setWindowTitle(title);
    setWindowModified(false);
    return;
  }
  // A maximised script window adds its own title, as " - [name]"; a tab does not.
  if (mdi_->viewMode() == QMdiArea::SubWindowView && mdi_->activeSubWindow()->isMaximized()) {
    setWindowTitle(title);
    return;
  }
  setWindowTitle(title + QStringLiteral(" - ") + ModifiableTitle(captionOf(view->doc())));
  setWindowModified(view->doc()->isModified());
}

void CMainFrame::updateCaptions(const CTambloGUIDoc* doc) {
  const QList<CChildFrame*> frames = framesOf(doc);
  for (int i = 0; i < frames.size(); ++i) {
    const QString caption = captionOf(doc);
    frames[i]->setWindowTitle(ModifiableTitle(
        frames.size() == 1 ? caption : QStringLiteral("%1:%2").arg(caption).arg(i + 1)));
    frames[i]->setWindowModified(doc->isModified());
  }
}

QString CMainFrame::captionOf(const CTambloGUIDoc* doc) {
  return doc->isReadOnly() ? doc->title() + document_text::readOnlyMark() : doc->title();
}

void CMainFrame::OnSyntaxTable() {
  if (!help_) {
    help_ = std::make_unique<CHelpWindow>();
  }
  if (help_->openFile(HelpFile())) {
    help_->show();
    help_->raise();
    help_->activateWindow();
  }
}
