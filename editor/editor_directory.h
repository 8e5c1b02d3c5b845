#pragma once

#include <QString>

// The directory of the editor's own executable with one trailing separator; the
// interpreter and the help file are found there.
QString EditorDirectory();

// The compiled help file for an editor in `programDirectory`: beside the program as
// built, else where a package installs it, `../share/tamblo/` from the program. When
// neither exists, the one beside the program, which then fails to open as it did.
QString HelpFileFor(const QString& programDirectory);

// HelpFileFor() of the editor's own directory.
QString HelpFile();
