#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <cerrno>

SingleInstanceLock::~SingleInstanceLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

QString SingleInstanceLock::LockPath(const QString& directory, const std::string& settingsPath) {
  QString folder = directory;
  QString prefix = QStringLiteral("wordprobe-");
  if (folder.isEmpty()) folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty()) {
    // The temporary folder is shared by every user: the name carries ours.
    folder = QDir::tempPath();
    prefix += QString::number(::getuid()) + u'-';
  }
  // One lock per settings file, so that a second settings folder (a demo, a
  // test) runs beside the user's own program.
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(settingsPath), QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  return folder + u'/' + prefix + QString::fromLatin1(digest) + QStringLiteral(".lock");
}

bool SingleInstanceLock::Acquire(const QString& directory, const std::string& settingsPath) {
  if (m_fd >= 0) return true;
  const QByteArray path = QFile::encodeName(LockPath(directory, settingsPath));
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return !heldElsewhere;
  }
  m_fd = fd;
  return true;
}
