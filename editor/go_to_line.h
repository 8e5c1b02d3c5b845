// Go To: the caret to the start of a script line.
#pragma once

class QPlainTextEdit;
class QWidget;

// Puts the caret at the start of `line` (from 1, kept within the script) and shows it.
void GoToLine(QPlainTextEdit* view, int line);
// Asks for a line of `view`, offering the caret's, and goes there; false when cancelled.
bool AskGoToLine(QPlainTextEdit* view, QWidget* dialogParent);
