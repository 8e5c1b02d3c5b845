/*
 * Sorts the argument words into flags and parameters, in the order given. ParseFlag sets the
 * command and the options, and ParseParameter fills the names by position. The choice between a
 * new and an opened file is made last, once all words are read.
 */
#include "command_line.h"

namespace {

using Shell = CCommandLineInfo::Shell;

bool Is(const QString& flag, const char* name, Qt::CaseSensitivity cs) {
  return flag.compare(QLatin1String(name), cs) == 0;
}

// Returns false for a word that is no flag the editor knows.
bool ParseFlag(const QString& flag, CCommandLineInfo& info) {
  if (Is(flag, "pt", Qt::CaseSensitive)) {
    info.shellCommand = Shell::FilePrintTo;
  } else if (Is(flag, "p", Qt::CaseSensitive)) {
    info.shellCommand = Shell::FilePrint;
  } else if (Is(flag, "Unregister", Qt::CaseInsensitive) ||
             Is(flag, "Unregserver", Qt::CaseInsensitive)) {
    info.shellCommand = Shell::AppUnregister;
  } else if (Is(flag, "dde", Qt::CaseSensitive)) {
    info.shellCommand = Shell::FileDDE;
  } else if (Is(flag, "Embedding", Qt::CaseInsensitive)) {
    info.runEmbedded = true;
    info.showSplash = false;
  } else if (Is(flag, "Automation", Qt::CaseInsensitive)) {
    info.runAutomated = true;
    info.showSplash = false;
  } else {
    return false;
  }
  return true;
}

// "/pt a.tmb P D O" gives file a.tmb, printer P, driver D and port O. The flag has to come before
// the printer's name, because without it a second word is dropped.
void ParseParameter(const QString& word, CCommandLineInfo& info) {
  if (info.fileName.isEmpty()) {
    info.fileName = word;
  } else if (info.shellCommand == Shell::FilePrintTo && info.printerName.isEmpty()) {
    info.printerName = word;
  } else if (info.shellCommand == Shell::FilePrintTo && info.driverName.isEmpty()) {
    info.driverName = word;
  } else if (info.shellCommand == Shell::FilePrintTo && info.portName.isEmpty()) {
    info.portName = word;
  }
}

}  // namespace

CCommandLineInfo ParseCommandLine(const QStringList& arguments) {
  CCommandLineInfo info;
  for (const QString& word : arguments) {
    const bool dash = word.startsWith(QLatin1Char('-'));
    const bool slash = word.startsWith(QLatin1Char('/'));
    if (dash || slash) {
      // "/home/a.tmb" is no known flag and has no dash, so it goes on as a parameter.
      if (ParseFlag(word.mid(1), info) || dash) {
        continue;  // unknown "-" flags are ignored like the known ones
      }
    }
    ParseParameter(word, info);
  }
  // Just the default command changes to opening; "/p a.tmb" stays a print command.
  if (info.shellCommand == Shell::FileNew && !info.fileName.isEmpty()) {
    info.shellCommand = Shell::FileOpen;
  }
  return info;
}
