// The script document type in the desktop's shell: a shared-MIME-info type for
// "*.tmb" and a desktop entry that opens it, written for the current user.
#pragma once

#include <QString>

// The MIME type of script documents.
QString ScriptMimeType();

// Registers the type for the user unless another program already owns "*.tmb".
// `executable` is the editor's path for the desktop entry. Returns false when
// nothing was registered (taken by another type, or a file could not be written).
bool RegisterShellFileTypes(const QString& executable);

// Removes what RegisterShellFileTypes wrote.
void UnregisterShellFileTypes();

// The files that the registration writes, for the user.
QString UserMimePackagePath();
QString UserDesktopEntryPath();
