// Hands a file that the shell opens to the editor that is already running, so the
// file opens there instead of in a second editor.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class InstanceChannel : public QObject {
  Q_OBJECT
 public:
  explicit InstanceChannel(QObject* parent = nullptr);

  // Sends "open `path`" to a running editor; true when one took it.
  static bool HandOver(const QString& path);

  // Starts listening unless another editor already does; true when listening.
  bool listen();

 signals:
  // Emitted from the event loop, never from inside the socket's read handler.
  void openRequested(const QString& path);

 private:
  void readRequests();

  QLocalServer* server_;
};
