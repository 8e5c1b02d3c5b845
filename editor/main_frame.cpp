#include "main_frame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "child_frame.h"
#include "commands.h"
#include "document.h"
#include "editor_directory.h"
#include "help_window.h"
#include "lock_keys.h"
#include "pictures.h"
#include "recent_files.h"
#include "resources.h"
#include "splash_window.h"
#include "string_table.h"
#include "view.h"

namespace {

constexpr int kIndicators[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Commands that act on the active script window and so have no handler without one.
bool NeedsView(int command) {
  switch (command) {
    case ID_FILE_CLOSE:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_PRINT:
    case ID_EDIT_UNDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_RUN_SCRIPT:
    case ID_WINDOW_NEW:
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
      return true;
    default:
      return false;
  }
}

bool IsRecentFile(int command) {
  return command >= ID_FILE_MRU_FILE1 && command < ID_FILE_MRU_FILE1 + kRecentFileCount;
}

QString MenuText(int command) {
  for (const auto& menu : {MainFrameMenu(), ScriptMenu()}) {
    for (const MenuPopup& popup : menu) {
      for (const MenuItem& item : popup.items) {
        if (item.text && item.command == command) {
          return QString::fromUtf16(item.text);
        }
      }
    }
  }
  return {};
}

QString RecentFileText(int index, const QString& path) {
  QString shown = RecentFileDisplayName(path, QDir::currentPath());
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

}  // namespace

CMainFrame::CMainFrame(RecentFileList* recentFiles, QWidget* parent)
    : QMainWindow(parent), recent_(recentFiles), mdi_(new QMdiArea(this)) {
  setWindowTitle(LoadString(IDR_MAINFRAME));
  setWindowIcon(AppIcon(IDR_MAINFRAME));
  setCentralWidget(mdi_);
  setAcceptDrops(true);
  resize(800, 600);

  createActions();
  createMenus();
  createToolBar();
  createStatusBar();

  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
    updateMenu();
    updateCommands();
    updateTitle();
  });
  connect(recent_, &RecentFileList::changed, this, &CMainFrame::updateRecentFiles);
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::updateCommands);
  qApp->installEventFilter(this);

  updateRecentFiles();
  updateMenu();
  updateCommands();
  updateIndicators();

  CSplashWindow::ShowSplash(this);
}

CMainFrame::~CMainFrame() {
  // Our children outlive this part of the object and still signal on their way
  // out (the MDI area reports its last activation, views their undo state).
  for (QObject* child : findChildren<QObject*>()) {
    child->disconnect(this);
  }
  qApp->removeEventFilter(this);
}

void CMainFrame::createActions() {
  QList<int> commands;
  for (const auto& menu : {MainFrameMenu(), ScriptMenu()}) {
    for (const MenuPopup& popup : menu) {
      for (const MenuItem& item : popup.items) {
        commands.append(item.command);
      }
    }
  }
  for (int i = 0; i < kRecentFileCount; ++i) {
    commands.append(ID_FILE_MRU_FILE1 + i);
  }
  for (int command : ToolbarButtons()) {
    commands.append(command);
  }
  for (const Accelerator& accelerator : AcceleratorTable()) {
    commands.append(accelerator.command);
  }

  for (int command : commands) {
    if (command == 0 || actions_.contains(command)) {
      continue;
    }
    auto* action = new QAction(MenuText(command), this);
    action->setData(command);
    action->setStatusTip(CommandPrompt(command));
    action->setIconVisibleInMenu(false);
    if (command == ID_VIEW_TOOLBAR || command == ID_VIEW_STATUS_BAR) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    QList<QKeySequence> keys;
    for (const Accelerator& accelerator : AcceleratorTable()) {
      if (accelerator.command == command) {
        keys.append(QKeySequence(accelerator.keys));
      }
    }
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this,
            [this, command](bool checked) { onCommand(command, checked); });
    addAction(action);  // accelerators work whichever menu is shown
    actions_.insert(command, action);
  }

  // The strip holds one image per button, in button order.
  int image = 0;
  for (int command : ToolbarButtons()) {
    if (command != 0) {
      actions_.value(command)->setIcon(ToolbarImage(image++));
    }
  }
}

void CMainFrame::createMenus() {
  auto build = [this](std::span<const MenuPopup> popups, QList<QMenu*>& menus) {
    for (const MenuPopup& popup : popups) {
      auto* menu = new QMenu(QString::fromUtf16(popup.title), this);
      for (const MenuItem& item : popup.items) {
        if (!item.text) {
          menu->addSeparator();
        } else if (item.command == ID_FILE_MRU_FILE1) {
          for (int i = 0; i < kRecentFileCount; ++i) {
            menu->addAction(actions_.value(ID_FILE_MRU_FILE1 + i));
          }
        } else {
          menu->addAction(actions_.value(item.command));
        }
      }
      if (menu->actions().contains(actions_.value(ID_WINDOW_NEW))) {
        windowMenu_ = menu;
      }
      menus.append(menu);
    }
  };
  build(MainFrameMenu(), menu128_);
  build(ScriptMenu(), menu129_);
  connect(windowMenu_, &QMenu::aboutToShow, this, &CMainFrame::updateWindowList);
}

void CMainFrame::createToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QString::number(ID_VIEW_TOOLBAR));
  toolBar_->setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  for (int command : ToolbarButtons()) {
    if (command == 0) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* action = actions_.value(command);
    toolBar_->addAction(action);
    QWidget* button = toolBar_->widgetForAction(action);
    button->setProperty("command", command);
    button->installEventFilter(this);  // tooltips come from the command's string
  }
  addToolBar(Qt::TopToolBarArea, toolBar_);
  connect(toolBar_, &QToolBar::visibilityChanged, this, &CMainFrame::updateCommands);
}

void CMainFrame::createStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QString::number(ID_VIEW_STATUS_BAR));
  message_ = new QLabel(LoadString(AFX_IDS_IDLEMESSAGE), bar);
  message_->setObjectName(QString::number(AFX_IDS_IDLEMESSAGE));
  bar->addWidget(message_, 1);
  for (int id : kIndicators) {
    auto* pane = new QLabel(bar);
    pane->setObjectName(QString::number(id));
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    // Room for the text whether the key is on or off, so the panes never jump.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(LoadString(id)) + 8);
    bar->addPermanentWidget(pane);
    indicators_.append(pane);
  }
}

QAction* CMainFrame::commandAction(int command) const {
  return actions_.value(command);
}

CTambloGUIView* CMainFrame::activeView() const {
  auto* frame = qobject_cast<CChildFrame*>(mdi_->activeSubWindow());
  return frame && !frame->isClosing() ? frame->view() : nullptr;
}

void CMainFrame::onCommand(int command, bool checked) {
  CTambloGUIView* view = activeView();
  if (NeedsView(command) && !view) {
    return;
  }
  if (IsRecentFile(command)) {
    openRecentFile(command - ID_FILE_MRU_FILE1);
    return;
  }
  switch (command) {
    case ID_FILE_NEW:
      OnFileNew();
      break;
    case ID_FILE_OPEN:
      onFileOpen();
      break;
    case ID_FILE_CLOSE:
      closeDocument(view->doc());
      break;
    case ID_FILE_SAVE:
      onSave(false);
      break;
    case ID_FILE_SAVE_AS:
      onSave(true);
      break;
    case ID_FILE_PRINT:
      view->print(this, true);
      break;
    case ID_APP_EXIT:
      close();
      break;
    case ID_EDIT_UNDO:
      view->undo();
      break;
    case ID_EDIT_CUT:
      view->cut();
      break;
    case ID_EDIT_COPY:
      view->copy();
      break;
    case ID_EDIT_PASTE:
      view->paste();
      break;
    case ID_RUN_SCRIPT:
      view->OnRunScript();
      break;
    case ID_WINDOW_NEW:
      onNewWindow();
      break;
    case ID_WINDOW_CASCADE:
      mdi_->cascadeSubWindows();
      break;
    case ID_WINDOW_TILE_HORZ:
      mdi_->tileSubWindows();
      break;
    case ID_WINDOW_ARRANGE:
      arrangeIcons();
      break;
    case ID_VIEW_TOOLBAR:
      toolBar_->setVisible(checked);
      break;
    case ID_VIEW_STATUS_BAR:
      statusBar()->setVisible(checked);
      break;
    case ID_SYNTAX_TABLE:
      OnSyntaxTable();
      break;
    case ID_APP_ABOUT:
      emit aboutRequested();
      break;
    default:
      break;
  }
}

CTambloGUIDoc* CMainFrame::OnFileNew() {
  auto* doc = new CTambloGUIDoc(this);
  doc->newDocument(DocString(DocField::DocName) + QString::number(++untitledCount_));
  createFrame(doc);
  return doc;
}

CTambloGUIDoc* CMainFrame::OpenDocumentFile(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  for (CTambloGUIDoc* doc : documents()) {
    if (!doc->pathName().isEmpty() && QFileInfo(doc->pathName()).absoluteFilePath() == full) {
      mdi_->setActiveSubWindow(framesOf(doc).first());
      return doc;
    }
  }
  auto doc = std::make_unique<CTambloGUIDoc>(this);
  if (!doc->openDocument(full, this)) {
    return nullptr;
  }
  recent_->add(doc->pathName());
  createFrame(doc.get());
  return doc.release();  // the frame owns it now
}

void CMainFrame::onFileOpen() {
  const QString filters =
      DocString(DocField::FilterName) + QStringLiteral(";;") + LoadString(AFX_IDS_ALLFILTER);
  const QString path =
      QFileDialog::getOpenFileName(this, LoadString(AFX_IDS_OPENFILE), QString(), filters);
  if (!path.isEmpty()) {
    OpenDocumentFile(path);
  }
}

void CMainFrame::onSave(bool as) {
  CTambloGUIDoc* doc = activeView()->doc();
  if (as ? doc->saveAs(this) : doc->save(this)) {
    recent_->add(doc->pathName());
  }
}

void CMainFrame::onNewWindow() {
  createFrame(activeView()->doc());
}

void CMainFrame::arrangeIcons() {
  int x = 0;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (window->isMinimized()) {
      window->move(x, mdi_->viewport()->height() - window->height());
      x += window->width();
    }
  }
}

void CMainFrame::openRecentFile(int index) {
  const QString path = recent_->paths().value(index);
  if (!path.isEmpty() && !OpenDocumentFile(path)) {
    recent_->remove(index);
  }
}

void CMainFrame::closeDocument(CTambloGUIDoc* doc) {
  if (!doc->saveModified(this)) {
    return;
  }
  for (CChildFrame* frame : framesOf(doc)) {
    frame->closeWithoutPrompt();
  }
}

CChildFrame* CMainFrame::createFrame(CTambloGUIDoc* doc) {
  auto* view = new CTambloGUIView(doc);
  auto* frame = new CChildFrame(view);
  mdi_->addSubWindow(frame);
  placeFrame(frame);
  view->viewport()->installEventFilter(this);  // dropped files open as scripts
  connect(frame, &CChildFrame::frameClosed, this, &CMainFrame::onFrameClosed);
  connect(view, &QPlainTextEdit::undoAvailable, this, &CMainFrame::updateCommands);
  connect(view, &QPlainTextEdit::copyAvailable, this, &CMainFrame::updateCommands);
  if (framesOf(doc).size() == 1) {
    connect(doc, &CTambloGUIDoc::titleChanged, this, [this, doc] {
      updateCaptions(doc);
      updateTitle();
      if (!doc->pathName().isEmpty()) {
        recent_->add(doc->pathName());
      }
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
    area = mdi_->contentsRect().size();
  }
  const QStyle* style = frame->style();
  const int step = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame) +
                   style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
  const int steps = step > 0 ? area.height() / (3 * step) : 0;
  const int index = (mdi_->subWindowList().size() - 1) % (steps + 1);
  const QSize size = (area - QSize(steps * step, steps * step)).expandedTo(QSize(1, 1));
  frame->setGeometry(QRect(QPoint(index * step, index * step), size));
}

void CMainFrame::onFrameClosed(CChildFrame* frame) {
  CTambloGUIDoc* doc = frame->doc();
  if (framesOf(doc).isEmpty()) {
    doc->deleteLater();
  } else {
    updateCaptions(doc);
  }
  updateMenu();
  updateCommands();
  updateTitle();
}

QList<CChildFrame*> CMainFrame::framesOf(const CTambloGUIDoc* doc) const {
  QList<CChildFrame*> frames;
  for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    auto* frame = qobject_cast<CChildFrame*>(window);
    if (frame && !frame->isClosing() && frame->doc() == doc) {
      frames.append(frame);
    }
  }
  return frames;
}

QList<CTambloGUIDoc*> CMainFrame::documents() const {
  QList<CTambloGUIDoc*> docs;
  for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    auto* frame = qobject_cast<CChildFrame*>(window);
    if (frame && !frame->isClosing() && !docs.contains(frame->doc())) {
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
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (auto* frame = qobject_cast<CChildFrame*>(window)) {
      frame->closeWithoutPrompt();
    }
  }
  if (help_) {
    help_->close();
  }
  event->accept();
}

bool CMainFrame::openDroppedFiles(const QMimeData* data, bool open) {
  if (!data->hasUrls()) {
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
  if (openDroppedFiles(event->mimeData(), false)) {
    event->acceptProposedAction();
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (openDroppedFiles(event->mimeData(), true)) {
    event->acceptProposedAction();
  }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Every key reaches a window first; one reading per key is enough.
      if (watched->isWindowType()) {
        updateIndicators();
      }
      break;
    case QEvent::WindowActivate:
      if (watched == this) {
        updateIndicators();
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      // A script window takes dropped text itself but leaves dropped files to us.
      if (watched != this && watched->isWidgetType()) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (openDroppedFiles(drop->mimeData(), event->type() == QEvent::Drop)) {
          drop->acceptProposedAction();
          return true;
        }
      }
      break;
    case QEvent::Enter:
    case QEvent::Leave:
      // A button whose command has no prompt shows an empty prompt, not the idle
      // message; the others show theirs through their status tips.
      if (const QVariant command = watched->property("command");
          message_ && command.isValid() && CommandPrompt(command.toInt()).isEmpty()) {
        message_->setText(event->type() == QEvent::Enter ? QString()
                                                         : LoadString(AFX_IDS_IDLEMESSAGE));
      }
      break;
    case QEvent::ToolTip:
      if (const QVariant command = watched->property("command"); command.isValid()) {
        const QString tip = CommandToolTip(command.toInt());
        if (tip.isEmpty()) {
          QToolTip::hideText();
        } else {
          QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip,
                             static_cast<QWidget*>(watched));
        }
        return true;
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::updateMenu() {
  const int wanted = documents().isEmpty() ? IDR_MAINFRAME : IDR_TAMBTYPE;
  if (wanted == shownMenu_) {
    return;
  }
  shownMenu_ = wanted;
  menuBar()->clear();
  for (QMenu* menu : wanted == IDR_MAINFRAME ? menu128_ : menu129_) {
    menuBar()->addMenu(menu);
  }
}

void CMainFrame::updateCommands() {
  CTambloGUIView* view = activeView();
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
    const int command = it.key();
    bool enabled = !NeedsView(command) || view;
    if (command == ID_NEXT_PANE || command == ID_PREV_PANE) {
      enabled = false;  // script windows have no panes
    } else if (command == ID_FILE_MRU_FILE1) {
      enabled = !recent_->paths().isEmpty();
    } else if (view && command == ID_EDIT_UNDO) {
      enabled = view->document()->isUndoAvailable();
    } else if (view && (command == ID_EDIT_CUT || command == ID_EDIT_COPY)) {
      enabled = view->textCursor().hasSelection();
    } else if (view && command == ID_EDIT_PASTE) {
      enabled = view->canPaste();
    }
    it.value()->setEnabled(enabled);
  }
  actions_.value(ID_VIEW_TOOLBAR)->setChecked(!toolBar_->isHidden());
  actions_.value(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
}

void CMainFrame::updateTitle() {
  const CTambloGUIView* view = activeView();
  const QString title = LoadString(IDR_MAINFRAME);
  setWindowTitle(view ? title + QStringLiteral(" - ") + view->doc()->title() : title);
}

void CMainFrame::updateCaptions(const CTambloGUIDoc* doc) {
  const QList<CChildFrame*> frames = framesOf(doc);
  for (int i = 0; i < frames.size(); ++i) {
    frames[i]->setWindowTitle(
        frames.size() == 1 ? doc->title() : QStringLiteral("%1:%2").arg(doc->title()).arg(i + 1));
  }
}

void CMainFrame::updateRecentFiles() {
  const QStringList& paths = recent_->paths();
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction* action = actions_.value(ID_FILE_MRU_FILE1 + i);
    if (paths.isEmpty() && i == 0) {
      action->setText(MenuText(ID_FILE_MRU_FILE1));
      action->setVisible(true);
    } else {
      action->setText(i < paths.size() ? RecentFileText(i, paths[i]) : QString());
      action->setVisible(i < paths.size());
    }
  }
  updateCommands();
}

// The framework's list of open windows at the end of the Window menu.
void CMainFrame::updateWindowList() {
  for (QAction* action : windowList_) {
    windowMenu_->removeAction(action);
    action->deleteLater();
  }
  windowList_.clear();
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    auto* frame = qobject_cast<CChildFrame*>(window);
    if (frame && !frame->isClosing()) {
      windows.append(frame);
    }
  }
  if (windows.isEmpty()) {
    return;
  }
  windowList_.append(windowMenu_->addSeparator());
  for (int i = 0; i < windows.size() && i < kWindowListSize; ++i) {
    QMdiSubWindow* window = windows[i];
    QAction* action =
        windowMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
    action->setData(AFX_IDM_FIRST_MDICHILD + i);
    action->setStatusTip(LoadString(AFX_IDS_MDICHILD));
    action->setCheckable(true);
    action->setChecked(window == mdi_->activeSubWindow());
    connect(action, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
      if (target) {
        mdi_->setActiveSubWindow(target);
      }
    });
    windowList_.append(action);
  }
}

void CMainFrame::updateIndicators() {
  const std::optional<LockKeys> keys = ReadLockKeys();
  const bool on[] = {keys && keys->caps, keys && keys->num, keys && keys->scroll};
  for (int i = 0; i < indicators_.size(); ++i) {
    indicators_[i]->setText(on[i] ? LoadString(kIndicators[i]) : QString());
  }
}

void CMainFrame::OnSyntaxTable() {
  if (!help_) {
    help_ = std::make_unique<CHelpWindow>();
  }
  if (help_->openFile(EditorDirectory() + QStringLiteral("tamblo.chm"))) {
    help_->show();
    help_->raise();
    help_->activateWindow();
  }
}
