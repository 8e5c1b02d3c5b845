#pragma once

#include <QString>

// The directory of the editor's own executable with one trailing separator; the
// interpreter and the help file are found there.
QString EditorDirectory();
