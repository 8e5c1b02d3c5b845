#include "instance_channel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QByteArray kOpen = QByteArrayLiteral("open\t");

// One channel per user session: the socket lives in the user's runtime directory.
QString ServerName() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) {
    dir = QDir::tempPath();
  }
  return QDir(dir).filePath(QStringLiteral("TambloGUI.socket"));
}

}  // namespace

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
  connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::readRequests);
}

bool InstanceChannel::HandOver(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  if (!socket.waitForConnected(1000)) {
    return false;
  }
  socket.write(kOpen + QFileInfo(path).absoluteFilePath().toUtf8() + '\n');
  const bool sent = socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
  return sent;
}

bool InstanceChannel::listen() {
  const QString name = ServerName();
  {
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(100)) {
      return false;  // another editor is the one the shell talks to
    }
  }
  QLocalServer::removeServer(name);  // left over by an editor that did not end cleanly
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  return server_->listen(name);
}

void InstanceChannel::readRequests() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto drain = [this, socket] {
      while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().chopped(1);
        if (line.startsWith(kOpen)) {
          // Opening may show a message box, whose event loop can delete this socket
          // under us: the file opens once this handler has returned.
          QMetaObject::invokeMethod(
              this,
              [this, path = QString::fromUtf8(line.mid(kOpen.size()))] {
                emit openRequested(path);
              },
              Qt::QueuedConnection);
        }
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, drain);
    connect(socket, &QLocalSocket::disconnected, this, [socket, drain] {
      drain();
      socket->deleteLater();
    });
    drain();
  }
}
