// Replacing a file whose name is a symbolic link, or names something that is
// not a regular file: the link stays and its target gets the data; a named
// pipe, a folder or a socket is refused and left as it is.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(AtomicFileTest, SymbolicLinksAreFollowedToTheFileTheyName) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link name, what it holds
    std::string target;                                      // the file that gets the data
  };
  const Case cases[] = {
      {"absolute link", {{"saved", "@real/results.txt"}}, "real/results.txt"},
      {"relative link", {{"saved", "real/results.txt"}}, "real/results.txt"},
      {"chain of links", {{"saved", "hop"}, {"hop", "real/results.txt"}}, "real/results.txt"},
      {"link to a file not there yet", {{"saved", "real/new.txt"}}, "real/new.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("real/results.txt", "old results\r\n");
    for (const auto& [name, holds] : c.links) {
      const std::string target = holds.starts_with('@') ? dir.Path() + holds.substr(1) : holds;
      fs::create_symlink(target, dir.Path() + name);
    }
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.Path() + "saved", "new\r\n", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.Path() + "saved"));
    EXPECT_EQ(TempDir::Read(dir.Path() + c.target), "new\r\n");
    std::string resolved;
    EXPECT_EQ(ReplacedPath(dir.Path() + "saved", &resolved).substr(dir.Path().size()), c.target);
  }
}

TEST(AtomicFileTest, WhatIsNotARegularFileIsRefusedAndKept) {
  TempDir dir;
  const std::string fifo = dir.Path() + "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.Path() + "folder";
  fs::create_directory(folder);
  const std::string socketPath = dir.Path() + "sock";
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink(fifo, dir.Path() + "link-to-pipe");

  struct Case {
    std::string path;
    std::string kind;        // in the message
    fs::file_type standing;  // what is there afterwards
  };
  const Case cases[] = {
      {fifo, "a named pipe", fs::file_type::fifo},
      {dir.Path() + "link-to-pipe", "a named pipe", fs::file_type::fifo},
      {folder, "a folder", fs::file_type::directory},
      {socketPath, "a socket", fs::file_type::socket},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(c.path, "results\r\n", &error));
    EXPECT_NE(error.find(c.kind + ", not a regular file"), std::string::npos) << error;
    EXPECT_EQ(fs::status(c.path).type(), c.standing);
  }
  close(sock);
  // Nothing was left behind beside them.
  size_t names = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++names;
  EXPECT_EQ(names, 4u);
}

}  // namespace
