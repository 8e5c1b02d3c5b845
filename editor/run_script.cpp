/*
 * Finds the interpreter and starts a script with it in a window apart from the editor.
 * startInterpreter() settles the directory and calls startInTerminal(), which checks the
 * interpreter and starts the command detached. On Windows the process gets a console of its own;
 * elsewhere findTerminal() picks a terminal and terminalArguments() puts that terminal's options
 * before the command. The lookup of the interpreter and onFailedStart() also serve the jobs that
 * run it inside the editor.
 */
#include "run_script.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "string_table.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QString findProgram(const QString& name, const QStringList& searchPath) {
  return searchPath.isEmpty() ? QStandardPaths::findExecutable(name)
                              : QStandardPaths::findExecutable(name, searchPath);
}

bool startInTerminal(const QString& interpreterDirectory, const QString& scriptPath,
                     const QString& workingDirectory, QString* why) {
  // Checked before the start because, outside Windows, a detached start tells only whether the
  // terminal came up, not whether the interpreter ran in it.
  const QString interpreter = runnableInterpreterIn(interpreterDirectory, why);
  if (interpreter.isEmpty())
    return false;
  const QStringList command{QDir::toNativeSeparators(interpreter),
                            QDir::toNativeSeparators(scriptPath)};
#ifdef Q_OS_WIN
  // A console program of its own, maximized, as the shell would start it.
  QProcess process;
  process.setProgram(command[0]);
  process.setArguments(command.mid(1));
  process.setWorkingDirectory(workingDirectory);
  process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
    // CREATE_NO_WINDOW asks for a console without a window, so it is taken out before a new
    // console is asked for. Windows heeds wShowWindow only when STARTF_USESHOWWINDOW is set.
    arguments->flags = (arguments->flags & ~CREATE_NO_WINDOW) | CREATE_NEW_CONSOLE;
    arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
    arguments->startupInfo->wShowWindow = SW_SHOWMAXIMIZED;
  });
  const bool started = process.startDetached();
#else
  const QString terminal = findTerminal();
  if (terminal.isEmpty()) {
    *why = run_text::noTerminal();
    return false;
  }
  const bool started =
      QProcess::startDetached(terminal, terminalArguments(terminal, command), workingDirectory);
#endif
  if (!started)
    *why = command[0];
  return started;
}

}  // namespace

QString interpreterFileName() {
#ifdef Q_OS_WIN
  return QStringLiteral("tamblo.exe");
#else
  return QStringLiteral("tamblo");
#endif
}

QString interpreterIn(const QString& interpreterDirectory) {
  return QDir(interpreterDirectory).filePath(interpreterFileName());
}

QString runnableInterpreterIn(const QString& interpreterDirectory, QString* err) {
  QString interpreter = interpreterIn(interpreterDirectory);
  // A file that is there but may not be executed is refused like a missing one. The err pointer is
  // written without a test, so it must not be null; on success it is left alone.
  if (QFileInfo(interpreter).isExecutable())
    return interpreter;
  *err = QDir::toNativeSeparators(interpreter);
  return {};
}

void onFailedStart(QProcess& process, QObject* context,
                   const std::function<void(const QString& reason)>& failed) {
  // errorOccurred() also tells of crashes, which finished() reports too. Only a failed start has
  // no finished(), so only that is passed on, and a caller that listens to both hears of one end
  // per run. The process is held by reference, which holds good because the connection ends with
  // it.
  QObject::connect(&process, &QProcess::errorOccurred, context,
                   [&process, failed](QProcess::ProcessError error) {
                     if (error == QProcess::FailedToStart)
                       failed(process.errorString());
                   });
}

QString findTerminal(const QStringList& searchPath) {
  // The value is looked up as one program name or path. One with options, such as "xterm -bg
  // black", is not found as a program, and the list below decides.
  const QString chosen = qEnvironmentVariable("TERMINAL");
  if (!chosen.isEmpty()) {
    QString program = findProgram(chosen, searchPath);
    if (!program.isEmpty())
      return program;
  }
  // x-terminal-emulator is the system's choice; then the common ones, xterm first.
  static const char* const kTerminals[] = {
      "x-terminal-emulator", "xterm",      "gnome-terminal", "konsole", "xfce4-terminal",
      "mate-terminal",       "terminator", "alacritty",      "urxvt",
  };
  // The order is the preference: the first name found wins.
  for (const char* name : kTerminals) {
    QString program = findProgram(QLatin1String(name), searchPath);
    if (!program.isEmpty())
      return program;
  }
  return {};
}

QStringList terminalArguments(const QString& terminal, const QStringList& command) {
  // Each terminal's own way of taking a program with its arguments as separate words;
  // "-e" is the one every x-terminal-emulator understands. x-terminal-emulator is a
  // link to the terminal chosen: its target says which one it is.
  const QFileInfo info(terminal);
  // If x-terminal-emulator leads through further links to /usr/bin/xterm, canonicalFilePath()
  // follows them all and the name is "xterm". A link whose target is gone gives an empty path, and
  // the link's own name is used.
  const QString target = info.isSymLink() ? info.canonicalFilePath() : QString();
  const QString name = QFileInfo(target.isEmpty() ? terminal : target).fileName();
  if (name == QLatin1String("xterm") || name == QLatin1String("uxterm") ||
      name == QLatin1String("lxterm")) {
    // xterm's own fonts have no Chinese: a face that does, from fonts-wqy-microhei.
    return QStringList{QStringLiteral("-maximized"), QStringLiteral("-fa"),
                       QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("-e")} +
           command;
  }
  if (name == QLatin1String("gnome-terminal")) {
    return QStringList{QStringLiteral("--maximize"), QStringLiteral("--")} + command;
  }
  // With -x these terminals take all the words that follow as the program and its arguments, while
  // their -e expects a single string. The command therefore has to come last.
  if (name == QLatin1String("xfce4-terminal") || name == QLatin1String("mate-terminal")) {
    return QStringList{QStringLiteral("--maximize"), QStringLiteral("-x")} + command;
  }
  if (name == QLatin1String("terminator")) {
    return QStringList{QStringLiteral("--maximise"), QStringLiteral("-x")} + command;
  }
  // Names not listed above, a wrapper script's among them, get no option to maximize the window.
  return QStringList{QStringLiteral("-e")} + command;
}

QString runDirectory(const QString& scriptPath, bool inScriptFolder) {
  // The current directory is read at each call, so a change of it counts from the next run on.
  if (!inScriptFolder || scriptPath.isEmpty())
    return QDir::currentPath();
  return QFileInfo(scriptPath).absolutePath();
}

bool startInterpreter(const QString& interpreterDirectory, const QString& scriptPath,
                      const QString& workingDirectory, QString* why) {
  // startInTerminal() writes its reason without testing the pointer; this local lets callers pass
  // null. After a successful start the caller's text is set to empty.
  QString reason;
  const bool started =
      startInTerminal(interpreterDirectory, scriptPath,
                      workingDirectory.isEmpty() ? QDir::currentPath() : workingDirectory, &reason);
  if (why)
    *why = reason;
  return started;
}
