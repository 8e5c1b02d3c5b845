#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// The interpreter's file name beside the editor.
QString interpreterFileName();

// Where the interpreter is in `interpreterDirectory`, whether or not it is there.
QString interpreterIn(const QString& interpreterDirectory);

// The interpreter in `interpreterDirectory` when it is there to run; else empty, and its
// path, as the messages name it, in `err`.
QString runnableInterpreterIn(const QString& interpreterDirectory, QString* err);

// Calls `failed` with the system's reason when `process` could not be started at all;
// `context` ends the connection with itself.
void onFailedStart(QProcess& process, QObject* context,
                   const std::function<void(const QString& reason)>& failed);

// The terminal that console programs are started in: $TERMINAL when it names a
// program, else x-terminal-emulator, else the first common terminal found. Programs
// are looked for in `searchPath`, or along PATH when it is empty. Empty when there is
// none.
QString findTerminal(const QStringList& searchPath = {});

// The arguments that make `terminal` run `command` (a program and its arguments) in a
// window of its own, maximized where the terminal knows how.
QStringList terminalArguments(const QString& terminal, const QStringList& command);

// The directory a run, check or preview of the script at `scriptPath` starts in: the
// editor's current directory, or with `inScriptFolder` the script's own folder (a
// script never saved has none, and keeps the current directory).
QString runDirectory(const QString& scriptPath, bool inScriptFolder);

// Starts the interpreter found in `interpreterDirectory` on `scriptPath` in a terminal
// of its own, in `workingDirectory` (the current directory when empty), and does not
// wait for it. False when there is no interpreter or no terminal, or it could not be
// started; then why in `why`.
bool startInterpreter(const QString& interpreterDirectory, const QString& scriptPath,
                      const QString& workingDirectory = {}, QString* why = nullptr);
