/*
 * Opens a compiled help file and reads objects from it by path. Open puts the chmlib handle into a
 * ChmFile at once, so the destructor closes it on each later return, and then uses read() on the
 * system object to find the default topic and title. Built without chmlib, Open returns null and
 * read returns nothing.
 */
#include "chm_file.h"

#include <QFile>
#include <QtEndian>

#if TAMBLO_HAVE_CHMLIB
#include <chm_lib.h>
#endif

namespace {

// Record codes of "/#SYSTEM".
constexpr quint16 kDefaultTopic = 2;
constexpr quint16 kTitle = 3;

// A record's text ends at its first NUL.
QByteArray RecordText(const QByteArray& data) {
  const qsizetype nul = data.indexOf('\0');
  return nul < 0 ? data : data.left(nul);
}

// Topics are stored as Windows paths relative to the file's root.
QString ObjectPath(QByteArray topic) {
  // "html\intro.htm" becomes "/html/intro.htm", the form read() looks up.
  topic.replace('\\', '/');
  QString path = QString::fromUtf8(topic);
  return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

}  // namespace

std::unique_ptr<ChmFile> ChmFile::Open(const QString& path) {
#if TAMBLO_HAVE_CHMLIB
  chmFile* handle = chm_open(QFile::encodeName(path).constData());
  if (!handle) {
    return nullptr;
  }
  std::unique_ptr<ChmFile> file(new ChmFile(handle));
  // "/#SYSTEM": a 32-bit version, then records of code, length and data.
  const QByteArray system = file->read(QStringLiteral("/#SYSTEM"));
  qsizetype at = 4;
  // A record needs its four header bytes to be read. One at 4 with length 10 has its data at 8 and
  // the next record at 18; mid() clips data that runs past the end.
  while (at + 4 <= system.size()) {
    const quint16 code = qFromLittleEndian<quint16>(system.constData() + at);
    const quint16 length = qFromLittleEndian<quint16>(system.constData() + at + 2);
    const QByteArray data = system.mid(at + 4, length);
    if (code == kDefaultTopic) {
      file->defaultTopic_ = ObjectPath(RecordText(data));
    } else if (code == kTitle) {
      file->title_ = QString::fromUtf8(RecordText(data));
    }
    at += 4 + length;
  }
  // Stays empty when no topic record was found, which includes an absent "/#SYSTEM".
  if (file->defaultTopic_.isEmpty()) {
    return nullptr;
  }
  return file;
#else
  Q_UNUSED(path);
  return nullptr;
#endif
}

ChmFile::ChmFile(chmFile* handle) : handle_(handle) {}

ChmFile::~ChmFile() {
#if TAMBLO_HAVE_CHMLIB
  chm_close(handle_);
#endif
}

QByteArray ChmFile::read(const QString& objectPath) const {
#if TAMBLO_HAVE_CHMLIB
  chmUnitInfo unit{};
  if (chm_resolve_object(handle_, objectPath.toUtf8().constData(), &unit) != CHM_RESOLVE_SUCCESS) {
    return {};
  }
  QByteArray bytes(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
  const LONGINT64 got =
      chm_retrieve_object(handle_, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                          static_cast<LONGINT64>(unit.length));
  // The buffer starts uninitialized, so bytes that were not delivered are cut off; a failed read
  // gives an empty result.
  bytes.truncate(got > 0 ? static_cast<qsizetype>(got) : 0);
  return bytes;
#else
  Q_UNUSED(objectPath);
  return {};
#endif
}
