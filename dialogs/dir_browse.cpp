#include "dialogs/dir_browse.h"

#include <unistd.h>

#include <sys/stat.h>
#include <cstdlib>
#include <optional>

#include "platform/cp932.h"
#include "platform/dir_listing.h"

namespace {

constexpr std::string_view kParentEntry = "[..]";

// The code page 932 form of a file-system path when it leads back to the same
// path, so that the text opens this very directory.
std::optional<std::string> Cp932Path(std::string_view native) {
  std::optional<std::string> cp932 = Utf8ToCp932(native);
  if (!cp932 || NativePath(*cp932) != native) return std::nullopt;
  return cp932;
}

// An absolute native directory as a directory text ending in a single '/'.
std::string DirectoryText(std::string_view native) {
  while (native.size() > 1 && native.back() == '/') native.remove_suffix(1);
  if (native.empty() || native.front() != '/') return "/";
  std::optional<std::string> text = Cp932Path(native);
  return text ? WithSlash(*text) : "/";
}

}  // namespace

std::string DirectoryPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string WithSlash(std::string_view dir) {
  std::string text(dir);
  if (!text.empty() && text.back() != '/') text += '/';
  return text;
}

std::string CurrentDirectoryText() {
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return "/";
  const std::string native = cwd;
  std::free(cwd);
  return DirectoryText(native);
}

std::string HomeDirectoryText() {
  const char* home = std::getenv("HOME");
  return DirectoryText(home != nullptr ? home : "/");
}

std::string DriveCurrentDirectory(char root) {
  return root == kHomeRoot ? HomeDirectoryText() : std::string(1, kFileSystemRoot);
}

char DriveOf(std::string_view dirText) {
  const std::string home = HomeDirectoryText();
  if (home != "/" && dirText.substr(0, home.size()) == home) return kHomeRoot;
  return dirText.empty() ? '\0' : dirText.front();
}

bool DirectoryExists(std::string_view dirText) {
  const std::string native = dirText.empty() ? std::string(".") : NativePath(dirText);
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> DirectoryEntries(std::string_view dirText) {
  std::vector<std::string> entries;
  if (!DirectoryExists(dirText)) return entries;
  if (dirText != "/") entries.emplace_back(kParentEntry);
  for (const std::string& name : ListDirectories(dirText).names) {
    entries.push_back("[" + name + "]");
  }
  return entries;
}

std::string EnterDirectory(std::string_view dirText, std::string_view entry) {
  if (entry == kParentEntry) {
    std::string_view text = dirText;
    if (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
    return text == "/" ? std::string(text) : DirectoryPart(text);
  }
  if (entry.size() < 2 || entry.front() != '[' || entry.back() != ']') return std::string(dirText);
  // A typed text without its final '/' still gets one between it and the name.
  return WithSlash(dirText) + std::string(entry.substr(1, entry.size() - 2)) + "/";
}

std::string ChangeDrive(std::string_view dirText, std::string_view driveEntry) {
  if (driveEntry.size() < 3) return std::string(dirText);
  const char root = driveEntry[2];
  // Every absolute path lies on the file-system root, so its entry goes to the
  // root itself; the home entry keeps a text that is already below home.
  if (root == kFileSystemRoot) return DriveCurrentDirectory(root);
  return root == DriveOf(dirText) ? std::string(dirText) : DriveCurrentDirectory(root);
}

std::string StartingDirectory(std::string_view dir) {
  if (dir.empty() || !DirectoryExists(dir)) return {};
  return WithSlash(dir.front() == '/' ? std::string(dir)
                                      : CurrentDirectoryText() + std::string(dir));
}
