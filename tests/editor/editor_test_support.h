// Starting the editor inside a test and answering its dialogs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CMainFrame;
class CTambloGUIApp;
class QAction;
class QMenu;
class QWidget;

// The test's own home (set by the build), holding its settings, data and runtime
// directories; emptied by ResetUserDirs.
QString TestHome();
void ResetUserDirs();

// Writes `bytes` to TestHome()/files/`name` and returns the full path.
QString WriteScript(const QString& name, const QByteArray& bytes = {});

// Files of the shell registration, relative to the user's data directory.
QStringList RegistrationFiles();

// The captions of the script windows of `frame`, in the order they were opened.
QStringList Captions(const CMainFrame* frame);

// Creates the application object and runs its start sequence with `arguments`.
std::unique_ptr<CTambloGUIApp> StartEditor(const QStringList& arguments, bool* started = nullptr);

// Starts the editor on the script at `path` into `app`: its main frame once active with
// the script's window, else null.
CMainFrame* StartEditorOn(const QString& path, std::unique_ptr<CTambloGUIApp>* app);

// Calls `answer` with the next modal dialog as soon as it is shown.
void OnNextModal(const std::function<void(QWidget*)>& answer);
// Drops the answers no dialog came for: a later test's dialog is not theirs to answer.
void CancelModalAnswers();

// The visible items of a popup as "text=command", separators as "-"; MenuEntry makes
// one such item.
QString MenuEntry(const QString& text, int command);
QStringList MenuItems(const QMenu* menu);
