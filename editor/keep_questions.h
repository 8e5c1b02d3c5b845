// The questions about work at risk: a file changed under an edited document, and
// unsaved text a killed editor left behind. Plain message boxes with the standard
// buttons renamed, so that a test answers them as it answers any box.
#pragma once

#include <QStringList>

class QWidget;

// True: reload the file and drop the edits (重新载入); false: keep them (保留我的修改).
bool AskToReload(QWidget* parent, const QString& title);

enum class RestoreAnswer { Restore, Discard, Later };

// `documents` one a line, in the box that offers them back.
RestoreAnswer AskToRestore(QWidget* parent, const QStringList& documents);
