/*
 * Passes one line of text from a later start to the running copy. HandToRunningCopy writes the
 * word and a newline; the server waits for the whole line, hangs up and gives the trimmed word to
 * m_onWord.
 */
#include "app/running_copy.h"

#include <QLocalSocket>
#include <utility>

namespace {

// A word is one line; longer input is no word of ours.
constexpr qint64 kMaxWordBytes = 4096;
// Applies to connecting and to writing separately, so a hand-over can block for about 6 seconds.
constexpr int kWaitMs = 3000;

}  // namespace

RunningCopyServer::RunningCopyServer(std::function<void(const std::string&)> onWord,
                                     QObject* parent)
    : QObject(parent), m_onWord(std::move(onWord)) {
  m_server.setSocketOptions(QLocalServer::UserAccessOption);  // no other user may talk to us
  connect(&m_server, &QLocalServer::newConnection, this, &RunningCopyServer::OnConnection);
}

bool RunningCopyServer::Listen(const QString& path) {
  QLocalServer::removeServer(path);
  return m_server.listen(path);
}

void RunningCopyServer::OnConnection() {
  while (QLocalSocket* socket = m_server.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // A word may arrive in pieces; an unfinished line stays buffered until the next readyRead.
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxWordBytes) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kMaxWordBytes).trimmed();
      // The sender is released first, since m_onWord may run a whole search.
      socket->disconnectFromServer();
      m_onWord(line.toStdString());
    });
  }
}

bool HandToRunningCopy(const QString& path, const std::string& word) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(QByteArray::fromStdString(word) + '\n');
  const bool written = socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  return written;
}
