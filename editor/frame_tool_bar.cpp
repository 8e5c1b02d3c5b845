/*
 * Fills the toolbar from the ToolbarButtons() list and answers hover and tooltip events for its
 * buttons. The constructor stores the command number on each button and makes the toolbar its
 * event filter; eventFilter reads the number back to look up prompt and tip. Hovering a button
 * without a prompt is passed on as a signal.
 */
#include "frame_tool_bar.h"

#include <QHelpEvent>
#include <QToolTip>

#include "commands.h"
#include "pictures.h"
#include "resources.h"
#include "string_table.h"

FrameToolBar::FrameToolBar(const std::function<QAction*(int command)>& actionOf, QWidget* parent)
    : QToolBar(parent) {
  setObjectName(QString::number(ID_VIEW_TOOLBAR));
  setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
  setAllowedAreas(Qt::AllToolBarAreas);
  for (int command : ToolbarButtons()) {
    // A 0 in the list stands for a gap, so it has no action to look up.
    if (command == 0) {
      addSeparator();
      continue;
    }
    QAction* action = actionOf(command);
    addAction(action);
    QWidget* button = widgetForAction(action);
    button->setProperty("command", command);
    button->installEventFilter(this);
  }
}

bool FrameToolBar::eventFilter(QObject* watched, QEvent* event) {
  const int command = watched->property("command").toInt();
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
      // The others show their prompts through their status tips.
      if (CommandPrompt(command).isEmpty()) {
        emit promptlessButtonHovered(event->type() == QEvent::Enter);
      }
      break;
    case QEvent::ToolTip:
      if (const QString tip = CommandToolTip(command); tip.isEmpty()) {
        QToolTip::hideText();
      } else {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip,
                           static_cast<QWidget*>(watched));
      }
      // Handled here, so the button does not go on to show a tip of its own.
      return true;
    default:
      break;
  }
  return QToolBar::eventFilter(watched, event);
}
