// The main frame's menus: 128 while no script window is open, 129 while one is, with
// the recent files in the File menu and the open windows in the Window menu.
#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "child_frame.h"
#include "command_action.h"
#include "commands.h"
#include "main_frame.h"
#include "recent_files.h"
#include "resources.h"
#include "string_table.h"

namespace {

// The number serves as the mnemonic, so index 0 with the shown name "a&b" gives "&1 a&&b". The
// name's own ampersands are doubled because Qt would otherwise read them as mnemonics too.
QString RecentFileText(int index, const QString& path) {
  QString shown = RecentFileDisplayName(path, QDir::currentPath());
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

}  // namespace

// Both menu sets are built once and take their commands from commandAction, so a text, check mark
// or enabled state set on a command shows in whichever set is up.
void CMainFrame::createMenus() {
  auto build = [this](std::span<const MenuPopup> popups, QList<QMenu*>& menus) {
    for (const MenuPopup& popup : popups) {
      auto* menu = new QMenu(QString::fromUtf16(popup.title), this);
      for (const MenuItem& item : popup.items) {
        if (!item.text) {
          menu->addSeparator();
        } else if (const std::span<const MenuItem> items = SubMenu(item.command); !items.empty()) {
          // A submenu's own entry is not made by commandAction, so its prompt and command number
          // are set by hand.
          QMenu* submenu = menu->addMenu(QString::fromUtf16(item.text));
          submenu->menuAction()->setStatusTip(CommandPrompt(item.command));
          submenu->menuAction()->setData(item.command);
          for (const MenuItem& subItem : items) {
            submenu->addAction(commandAction(subItem.command));
          }
        } else if (item.command == ID_FILE_MRU_FILE1) {
          // One item in the resource stands for the whole recent list: it becomes kRecentFileCount
          // actions with consecutive command numbers, which updateRecentFiles then fills or hides.
          for (int i = 0; i < kRecentFileCount; ++i) {
            menu->addAction(commandAction(ID_FILE_MRU_FILE1 + i));
          }
        } else {
          menu->addAction(commandAction(item.command));
        }
      }
      // The Window menu is known by holding the ID_WINDOW_NEW command, not by its title. This
      // relies on commandAction giving the same action for a command each time.
      if (menu->actions().contains(commandAction(ID_WINDOW_NEW))) {
        windowMenu_ = menu;
      }
      menus.append(menu);
    }
  };
  build(MainFrameMenu(), menu128_);
  build(ScriptMenu(), menu129_);
  // The list is rebuilt as the menu opens, so windows opened, closed or renamed in between need no
  // update here. windowMenu_ must have been found by a build above.
  connect(windowMenu_, &QMenu::aboutToShow, this, &CMainFrame::updateWindowList);
}

void CMainFrame::updateMenu() {
  const int wanted = documents().isEmpty() ? IDR_MAINFRAME : IDR_TAMBTYPE;
  if (wanted == shownMenu_) {
    return;
  }
  shownMenu_ = wanted;
  // Clearing takes the menus off the bar without deleting them, as the frame is their parent; that
  // lets the two sets be swapped back and forth.
  menuBar()->clear();
  for (QMenu* menu : wanted == IDR_MAINFRAME ? menu128_ : menu129_) {
    menuBar()->addMenu(menu);
  }
}

void CMainFrame::updateRecentFiles() {
  const QStringList& paths = recent_->paths();
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction* action = commandAction(ID_FILE_MRU_FILE1 + i);
    // With no recent files the first slot stays visible with the command's own text and the others
    // are hidden. With two paths, slots 0 and 1 show them and the rest are hidden.
    if (paths.isEmpty() && i == 0) {
      action->setText(MenuText(ID_FILE_MRU_FILE1));
      action->setVisible(true);
    } else {
      action->setText(i < paths.size() ? RecentFileText(i, paths[i]) : QString());
      action->setVisible(i < paths.size());
    }
  }
  commandAction(ID_FILE_MRU_FILE1)->setEnabled(!paths.isEmpty());  // else a grayed placeholder
}

// The framework's list of open windows at the end of the Window menu.
void CMainFrame::updateWindowList() {
  for (QAction* action : windowList_) {
    // Removing an action does not free it, and the menu would keep the old entries as children
    // after each opening, so they are deleted as well.
    windowMenu_->removeAction(action);
    action->deleteLater();
  }
  windowList_.clear();
  const QList<CChildFrame*> windows = LiveFrames(mdi_);
  if (windows.isEmpty()) {
    return;
  }
  windowList_.append(windowMenu_->addSeparator());
  for (int i = 0; i < windows.size() && i < kWindowListSize; ++i) {
    QMdiSubWindow* window = windows[i];
    QAction* action =
        windowMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(ShownTitle(window)));
    action->setData(AFX_IDM_FIRST_MDICHILD + i);
    action->setStatusTip(LoadString(AFX_IDS_MDICHILD));
    action->setCheckable(true);
    action->setChecked(window == mdi_->activeSubWindow());
    // The entry may outlive its window, so it holds a guarded pointer and does nothing once the
    // window is gone.
    connect(action, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
      if (target) {
        mdi_->setActiveSubWindow(target);
      }
    });
    windowList_.append(action);
  }
}
