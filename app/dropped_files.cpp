/*
 * Walks the dropped paths once, converting each to code page 932 and splitting it into folder and
 * name, and then reduces the collected names to one pattern. The first refusal ends the walk with
 * a message and no result.
 */
#include "app/dropped_files.h"

#include <sys/stat.h>

#include "platform/cp932.h"
#include "platform/dir_listing.h"

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The longest beginning the two names share, never ending inside a character.
size_t CommonBeginning(const std::string& a, const std::string& b) {
  size_t end = 0;
  for (size_t i = 0; i < a.size() && i < b.size();) {
    // A double-byte character is compared as a whole, so two characters that share only their lead
    // byte end the common part before that byte.
    const size_t length = IsLeadByte(static_cast<unsigned char>(a[i])) ? 2 : 1;
    if (a.compare(i, length, b, i, length) != 0) break;
    end = i = i + length;
  }
  return end;
}

}  // namespace

std::optional<DroppedFiles> DescribeDroppedFiles(const std::vector<std::string>& nativePaths,
                                                 std::string* message) {
  DroppedFiles dropped;
  std::vector<std::string> names;
  for (const std::string& native : nativePaths) {
    if (!IsRegularFile(native)) continue;
    const std::optional<std::string> path = Utf8ToCp932(native);
    // The way back must give the same path, or the stored name would lead to another file or to
    // none.
    if (!path || NativePath(*path) != native) {
      *message = "ファイル名に、シフトJIS(コードページ932)で表せない文字が含まれています(^_^;)";
      return std::nullopt;
    }
    // '/' is below the range of code page 932 trail bytes, so a byte search cannot hit half a
    // character.
    const size_t slash = path->rfind('/');
    const std::string dir = path->substr(0, slash + 1);
    if (!dropped.paths.empty() && dir != dropped.dirText) {
      *message = "ひとつのフォルダのファイルをドロップしてください(^_^;)";
      return std::nullopt;
    }
    dropped.dirText = dir;
    dropped.paths.push_back(*path);
    names.push_back(path->substr(slash + 1));
  }
  if (names.empty()) {
    *message = "ドロップされたものに辞書ファイルがありません(^_^;)";
    return std::nullopt;
  }
  size_t common = names.front().size();
  for (const std::string& name : names)
    common = std::min(common, CommonBeginning(names.front(), name));
  // "eiwa1.txt" and "eiwa2.txt" give "eiwa*"; names with nothing in common give "*".
  dropped.pattern = names.size() == 1 ? names.front() : names.front().substr(0, common) + "*";
  return dropped;
}
