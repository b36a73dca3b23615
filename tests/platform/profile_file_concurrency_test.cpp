// Several processes on one settings file at the same moment: copies of this
// program writing keys, and another program that rewrites the file in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/profile_file.h"
#include "support/temp_dir.h"

namespace {

// Child processes that start their work together once Go() is called.
class Processes {
 public:
  Processes() {
    if (pipe(m_gate) != 0) m_gate[0] = m_gate[1] = -1;
  }
  ~Processes() {
    Go();
    for (pid_t pid : m_children) waitpid(pid, nullptr, 0);
  }
  bool Ready() const { return m_gate[0] >= 0; }

  // work's result is the child's exit status.
  void Start(const std::function<int()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(m_gate[1]);
      char c;
      while (read(m_gate[0], &c, 1) < 0) {
      }
      _exit(work());
    }
    if (pid > 0) m_children.push_back(pid);
  }
  void Go() {
    if (m_gate[1] >= 0) close(m_gate[1]);
    m_gate[1] = -1;
  }
  // The exit status of each child, in the order started; -1 for a signal.
  std::vector<int> Wait() {
    Go();
    std::vector<int> statuses;
    for (pid_t pid : m_children) {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    m_children.clear();
    return statuses;
  }

 private:
  int m_gate[2];
  std::vector<pid_t> m_children;
};

class ProfileFileConcurrencyTest : public ::testing::Test {
 protected:
  std::string IniPath() const { return m_dir.Path() + "WordProbe/NARUDIC.INI"; }
  TempDir m_dir;
};

TEST_F(ProfileFileConcurrencyTest, TwoProcessesWritingAtOnceKeepEveryKey) {
  m_dir.Write("WordProbe/NARUDIC.INI", "[Options]\nTagForm=1\n");
  constexpr int kKeys = 300;
  const std::vector<std::string> prefixes = {"first", "second"};
  Processes processes;
  ASSERT_TRUE(processes.Ready());
  for (const std::string& prefix : prefixes) {
    processes.Start([&, prefix] {
      ProfileFile ini(IniPath());
      int failed = 0;
      for (int i = 0; i < kKeys; ++i) failed += !ini.WriteInt("S", prefix + std::to_string(i), i);
      return failed == 0 ? 0 : 1;
    });
  }
  EXPECT_EQ(processes.Wait(), (std::vector<int>{0, 0})) << "a write reported a failure";

  ProfileFile result(IniPath());
  for (const std::string& prefix : prefixes) {
    int lost = 0;
    for (int i = 0; i < kKeys; ++i) lost += result.GetInt("S", prefix + std::to_string(i), -1) != i;
    EXPECT_EQ(lost, 0) << prefix;
  }
  EXPECT_EQ(result.GetInt("Options", "TagForm", 0), 1);
}

// Counts the slot sections of a settings text.
int Sections(const std::string& text) {
  int count = 0;
  for (size_t at = text.find("\n[Slot"); at != std::string::npos;
       at = text.find("\n[Slot", at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(ProfileFileConcurrencyTest, AProgramRewritingTheFileInPlaceNeverLosesItsSections) {
  // Another program (an editor saving, a copy back from a backup) truncates the
  // file and writes it again, block by block, while this program writes keys.
  constexpr int kSections = 2000;
  std::string text = "[Options]\nTagForm=1\n";
  for (int i = 0; i < kSections; ++i) {
    text += "[Slot" + std::to_string(i) + "]\nDir=/dic/" + std::to_string(i) + "/\n";
  }
  m_dir.Write("WordProbe/NARUDIC.INI", text);
  const std::string path = IniPath();
  Processes processes;
  ASSERT_TRUE(processes.Ready());
  processes.Start([&] {
    for (int round = 0; round < 200; ++round) {
      const std::string now = TempDir::Read(path);
      // A copy of this program must never have left a file with sections lost.
      if (Sections(now) != kSections) return 1;
      const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd < 0) return 2;
      for (size_t at = 0; at < now.size(); at += 4096) {
        const size_t n = std::min<size_t>(4096, now.size() - at);
        if (write(fd, now.data() + at, n) != static_cast<ssize_t>(n)) return 2;
      }
      close(fd);
    }
    return 0;
  });
  processes.Start([&] {
    ProfileFile ini(path);
    // Under such a storm a write may give up after its retries; it must then
    // leave the file alone.
    for (int i = 0; i < 60; ++i) ini.WriteInt("Written", "k" + std::to_string(i), i);
    return 0;
  });
  EXPECT_EQ(processes.Wait(), (std::vector<int>{0, 0}));
  const std::string after = TempDir::Read(path);
  EXPECT_EQ(Sections(after), kSections);
  EXPECT_EQ(after.rfind("[Options]\nTagForm=1\n", 0), 0u);
}

}  // namespace
