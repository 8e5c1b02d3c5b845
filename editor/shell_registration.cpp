#include "shell_registration.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include "commands.h"
#include "pictures.h"
#include "string_table.h"

namespace {

QString DataHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString IconName() {
  return ScriptMimeType().replace(QLatin1Char('/'), QLatin1Char('-'));
}

QString IconPath(int size, const QString& kind, const QString& name) {
  return QStringLiteral("%1/icons/hicolor/%2x%2/%3/%4.png")
      .arg(DataHome())
      .arg(size)
      .arg(kind, name);
}

QByteArray MimePackage() {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "    <sub-class-of type=\"text/plain\"/>\n"
             "    <icon name=\"%3\"/>\n"
             "    <glob pattern=\"*%4\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(ScriptMimeType(), DocString(DocField::RegFileTypeName), IconName(),
           DocString(DocField::FilterExt))
      .toUtf8();
}

// The program of an Exec line: quoted, with the quoting's escapes, then the
// string escapes of the file format, then field codes kept literal.
QString DesktopExecQuoted(const QString& executable) {
  QString quoted;
  for (const QChar c : executable) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\')) {
      quoted += QLatin1Char('\\');
    }
    quoted += c;
  }
  quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray DesktopEntry(const QString& executable) {
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=%1\n"
             "Comment=%2\n"
             "Exec=%3 %f\n"
             "Icon=%1\n"
             "Terminal=false\n"
             "MimeType=%4;\n"
             "Categories=Development;TextEditor;\n")
      .arg(LoadString(AFX_IDS_APP_TITLE), DocString(DocField::RegFileTypeName),
           DesktopExecQuoted(executable), ScriptMimeType())
      .toUtf8();
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

enum class Written { Unchanged, Changed, Failed };

Written WriteIfDifferent(const QString& path, const QByteArray& bytes) {
  QFile old(path);
  if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) {
    return Written::Unchanged;
  }
  if (!QDir().mkpath(QFileInfo(path).path())) {
    return Written::Failed;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    return Written::Failed;
  }
  return Written::Changed;
}

// The desktop reads the MIME database's caches, not the packages themselves. They
// are rebuilt before we go on, so the next start sees the type as ours.
void RefreshDatabases() {
  const struct {
    const char* program;
    const char* dir;
  } tools[] = {{"update-mime-database", "/mime"}, {"update-desktop-database", "/applications"}};
  for (const auto& tool : tools) {
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool.program));
    if (!program.isEmpty()) {
      QProcess process;
      process.start(program, {DataHome() + QLatin1String(tool.dir)});
      process.waitForFinished();
    }
  }
}

// Whether a MIME type other than ours claims "*.tmb" in the compiled databases of
// the user and the system ("weight:type:glob" lines of mime/globs2).
bool TakenByAnotherType() {
  const QString glob = QLatin1Char('*') + DocString(DocField::FilterExt);
  const QStringList databases =
      QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime/globs2"));
  for (const QString& path : databases) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      continue;
    }
    while (!file.atEnd()) {
      const QList<QByteArray> fields = file.readLine().trimmed().split(':');
      if (fields.size() >= 3 &&
          QString::fromUtf8(fields[2]).compare(glob, Qt::CaseInsensitive) == 0 &&
          QString::fromUtf8(fields[1]) != ScriptMimeType()) {
        return true;
      }
    }
  }
  return false;
}

struct UserFile {
  QString path;
  QByteArray bytes;
};

}  // namespace

QString ScriptMimeType() {
  return QStringLiteral("application/x-tamblogui-document");
}

QString UserMimePackagePath() {
  return DataHome() + QStringLiteral("/mime/packages/") + DocString(DocField::RegFileTypeId) +
         QStringLiteral(".xml");
}

QString UserDesktopEntryPath() {
  return DataHome() + QStringLiteral("/applications/TambloGUI.desktop");
}

bool RegisterShellFileTypes(const QString& executable) {
  if (TakenByAnotherType()) {
    return false;
  }
  const UserFile files[] = {
      {IconPath(32, QStringLiteral("apps"), LoadString(AFX_IDS_APP_TITLE)),
       Png(IconImage(IDR_MAINFRAME, 32))},
      {IconPath(16, QStringLiteral("apps"), LoadString(AFX_IDS_APP_TITLE)),
       Png(IconImage(IDR_MAINFRAME, 16))},
      {IconPath(32, QStringLiteral("mimetypes"), IconName()), Png(IconImage(IDR_TAMBTYPE, 32))},
      {IconPath(16, QStringLiteral("mimetypes"), IconName()), Png(IconImage(IDR_TAMBTYPE, 16))},
      {UserMimePackagePath(), MimePackage()},
      {UserDesktopEntryPath(), DesktopEntry(executable)},
  };
  bool changed = false;
  for (const UserFile& file : files) {
    const Written result = WriteIfDifferent(file.path, file.bytes);
    if (result == Written::Failed) {
      return false;  // the rest of the registration is left out quietly
    }
    changed = changed || result == Written::Changed;
  }
  if (changed) {
    RefreshDatabases();
  }
  return true;
}

void UnregisterShellFileTypes() {
  const QString paths[] = {
      IconPath(32, QStringLiteral("apps"), LoadString(AFX_IDS_APP_TITLE)),
      IconPath(16, QStringLiteral("apps"), LoadString(AFX_IDS_APP_TITLE)),
      IconPath(32, QStringLiteral("mimetypes"), IconName()),
      IconPath(16, QStringLiteral("mimetypes"), IconName()),
      UserMimePackagePath(),
      UserDesktopEntryPath(),
  };
  bool removed = false;
  for (const QString& path : paths) {
    removed = QFile::remove(path) || removed;
  }
  if (removed) {
    RefreshDatabases();
  }
}
