// A command's action as the resources describe it: menu text, status-bar prompt,
// accelerators and toolbar image, with the command's number as its data.
#pragma once

#include <QString>

class QAction;
class QObject;

QAction* NewCommandAction(int command, QObject* parent);

// The text of `command` in menu 128 or 129; empty when neither has it.
QString MenuText(int command);
