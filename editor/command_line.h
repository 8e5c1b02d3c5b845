// The editor's command line: an optional script path and the shell's flags.
#pragma once

#include <QString>
#include <QStringList>

struct CCommandLineInfo {
  enum class Shell { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister };

  Shell shellCommand = Shell::FileNew;
  QString fileName;
  QString printerName;
  QString driverName;
  QString portName;
  bool runEmbedded = false;
  bool runAutomated = false;
  bool showSplash = true;
};

// Parses the arguments after the program name. A word starting with "-" or "/" is a
// flag; "/" starts a flag only for the flag names the editor knows, so that an
// absolute path stays a path.
CCommandLineInfo ParseCommandLine(const QStringList& arguments);
