/*
 * Builds a QAction for a command number by looking that number up in separate resource tables:
 * menus for the text, accelerators for the shortcuts, toolbar buttons for the image. A table
 * without the number leaves its part of the action empty.
 */
#include "command_action.h"

#include <QAction>

#include "pictures.h"
#include "resources.h"
#include "string_table.h"

namespace {

// The toolbar strip holds one image per button, in button order; -1 when the
// command has no button.
int ToolbarImageIndex(int command) {
  int image = 0;
  for (int button : ToolbarButtons()) {
    if (button == command) {
      return image;
    }
    // A 0 entry takes no image in the strip: with buttons 57600, 0, 57603 the last one gets image
    // 1, not 2.
    image += button != 0 ? 1 : 0;
  }
  return -1;
}

}  // namespace

QString MenuText(int command) {
  for (const auto& menu : {MainFrameMenu(), ScriptMenu()}) {
    for (const MenuPopup& popup : menu) {
      for (const MenuItem& item : popup.items) {
        if (item.text && item.command == command) {
          return QString::fromUtf16(item.text);
        }
        // A submenu is found by its parent item's command and searched one level deep, even when
        // the parent has no text.
        for (const MenuItem& sub : SubMenu(item.command)) {
          if (sub.command == command) {
            return QString::fromUtf16(sub.text);
          }
        }
      }
    }
  }
  return {};
}

QAction* NewCommandAction(int command, QObject* parent) {
  auto* action = new QAction(MenuText(command), parent);
  action->setData(command);
  action->setStatusTip(CommandPrompt(command));
  action->setIconVisibleInMenu(false);
  QList<QKeySequence> keys;
  for (const Accelerator& accelerator : AcceleratorTable()) {
    if (accelerator.command == command) {
      keys.append(QKeySequence(accelerator.keys));
    }
  }
  action->setShortcuts(keys);
  if (const int image = ToolbarImageIndex(command); image >= 0) {
    action->setIcon(ToolbarImage(image));
  }
  return action;
}
