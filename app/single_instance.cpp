#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>

#include "platform/atomic_file.h"
#include "platform/profile_file.h"

namespace {

// The settings file as "device:inode/name" of its folder, or the path as given
// while that folder cannot be looked at.
std::string SettingsIdentity(const std::string& settingsPath) {
  std::string ignored;
  std::string target = ReplacedPath(settingsPath, &ignored);
  if (target.empty()) target = settingsPath;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return target;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" +
         target.substr(slash + 1);
}

// Our own folder in the temporary folder, which every user can write: made
// owner-only, and used only while it is a folder (no link) that is ours alone,
// so that no other user can hold our lock and stop the program from starting.
QString PrivateTempFolder(QString* unsafe) {
  const QString folder = QDir::tempPath() + "/wordprobe-" + QString::number(::getuid());
  const QByteArray native = QFile::encodeName(folder);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st;
  if (::lstat(native.constData(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    *unsafe = folder;
    return {};
  }
  return folder;
}

}  // namespace

SingleInstanceLock::~SingleInstanceLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

QString SingleInstanceLock::LockPath(const QString& folder, const std::string& settingsPath) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(SettingsIdentity(settingsPath)),
                               QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  return folder + QStringLiteral("/wordprobe-") + QString::fromLatin1(digest) +
         QStringLiteral(".lock");
}

bool SingleInstanceLock::Acquire(const QString& directory, const std::string& settingsPath) {
  if (m_fd >= 0) return true;
  // The settings folder is made now, so that its identity is the same for a
  // second start after the first write has created it.
  ProfileFile(settingsPath).MakeFolder();
  QString folder = directory;
  if (folder.isEmpty()) folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty()) folder = PrivateTempFolder(&m_unsafeFolder);
  if (folder.isEmpty()) return true;
  const QByteArray path = QFile::encodeName(LockPath(folder, settingsPath));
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
