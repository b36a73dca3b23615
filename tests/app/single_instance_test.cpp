// The lock that keeps a second copy of the program off one settings file: one
// lock for every spelling of the file's path, and a fallback lock folder that
// no other user can hold.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTest>
#include <filesystem>
#include <optional>

#include "app/single_instance.h"
#include "platform/profile_file.h"
#include "support/app_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable while it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<QByteArray> value) : m_name(name) {
    if (qEnvironmentVariableIsSet(name)) m_old = qgetenv(name);
    value ? qputenv(name, *value) : qunsetenv(name);
  }
  ~ScopedEnv() { m_old ? qputenv(m_name, *m_old) : qunsetenv(m_name); }

 private:
  const char* m_name;
  std::optional<QByteArray> m_old;
};

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void everySpellingOfTheSettingsPathSharesOneLock();
  void theFallbackFolderIsOursAlone_data();
  void theFallbackFolderIsOursAlone();
  void aSettingsFileTooLargeToReadIsReportedAtStart();
};

void SingleInstanceTest::everySpellingOfTheSettingsPathSharesOneLock() {
  TempDir dir;
  const QString locks = QString::fromStdString(dir.Path()) + "locks";
  QVERIFY(QDir().mkpath(locks));
  // Before the file or its folder exists, as at the very first start.
  const std::string settings = dir.Path() + "cfg/NARUDIC.INI";
  SingleInstanceLock first;
  QVERIFY(first.Acquire(locks, settings));
  fs::create_directory_symlink(dir.Path() + "cfg", dir.Path() + "alias");
  fs::create_symlink(settings, dir.Path() + "link.INI");
  const std::string spellings[] = {
      settings,
      dir.Path() + "cfg//NARUDIC.INI",
      dir.Path() + "cfg/./NARUDIC.INI",
      dir.Path() + "cfg/../cfg/NARUDIC.INI",
      dir.Path() + "alias/NARUDIC.INI",
      dir.Path() + "link.INI",
  };
  for (int round = 0; round < 2; ++round) {
    for (const std::string& spelling : spellings) {
      SingleInstanceLock again;
      QVERIFY2(!again.Acquire(locks, spelling), spelling.c_str());
    }
    // And once the first write has created the file.
    dir.Write("cfg/NARUDIC.INI", "[Options]\n");
  }
  SingleInstanceLock other;
  QVERIFY(other.Acquire(locks, dir.Path() + "other/NARUDIC.INI"));
}

void SingleInstanceTest::theFallbackFolderIsOursAlone_data() {
  QTest::addColumn<QString>("standing");  // what is in the folder's place before the start
  QTest::addColumn<bool>("used");
  QTest::newRow("nothing: made owner-only") << "nothing" << true;
  QTest::newRow("our own owner-only folder") << "private" << true;
  QTest::newRow("a folder others may write") << "open" << false;
  QTest::newRow("a link to our own folder") << "link" << false;
  if (geteuid() == 0) QTest::newRow("another user's folder") << "foreign" << false;
}

void SingleInstanceTest::theFallbackFolderIsOursAlone() {
  QFETCH(QString, standing);
  QFETCH(bool, used);
  TempDir tmp;
  TempDir config;
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnv tmpdir("TMPDIR", QByteArray::fromStdString(tmp.Path()));
  const std::string folder =
      QDir::tempPath().toStdString() + "/wordprobe-" + std::to_string(getuid());
  if (standing == "private" || standing == "open" || standing == "foreign") {
    QVERIFY(mkdir(folder.c_str(), 0700) == 0);
  }
  if (standing == "open") QVERIFY(chmod(folder.c_str(), 0777) == 0);
  if (standing == "foreign") QVERIFY(chown(folder.c_str(), 65534, 65534) == 0);
  if (standing == "link") {
    QVERIFY(mkdir((tmp.Path() + "mine").c_str(), 0700) == 0);
    fs::create_directory_symlink(tmp.Path() + "mine", folder);
  }

  const std::string settings = config.Path() + "NARUDIC.INI";
  SingleInstanceLock first;
  QVERIFY(first.Acquire({}, settings));
  SingleInstanceLock second;
  if (used) {
    QVERIFY(first.UnsafeFolder().isEmpty());
    QVERIFY(!second.Acquire({}, settings));
    struct stat st;
    QVERIFY(lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    QCOMPARE(st.st_mode & 07777, mode_t{0700});
  } else {
    // Not used, and said so: the program runs unguarded rather than not at all.
    QCOMPARE(first.UnsafeFolder().toStdString(), folder);
    QVERIFY(second.Acquire({}, settings));
    QVERIFY(fs::is_empty(fs::canonical(folder)));
  }
}

void SingleInstanceTest::aSettingsFileTooLargeToReadIsReportedAtStart() {
  AppFixture fixture;
  std::string huge = "[Options]\nTagForm=1\n";
  huge.resize(ProfileFile::kMaxFileBytes + 1, ';');
  const std::string path = fixture.dir.Write("NARUDIC.INI", huge);
  QCOMPARE(path, fixture.settingsPath);
  QVERIFY(fixture.Start());
  QCOMPARE(fixture.ui.messages.size(), size_t{1});
  QVERIFY(QString::fromStdString(fixture.ui.messages[0]).contains("16MB"));
  QCOMPARE(fs::file_size(path), huge.size());
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
