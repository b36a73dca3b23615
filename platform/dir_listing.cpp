#include "platform/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/cp932.h"

namespace {

// Bytes of the character that begins at i: two for a lead byte with a byte
// after it, else one.
size_t CharacterLength(std::string_view text, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// `*` / `?` matching by characters, so that `?` takes a double-byte character
// whole and no `*` ends inside one; no backtracking deeper than the last star,
// so the work stays bounded by the product of the two lengths.
bool MatchFolded(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t starP = std::string_view::npos;
  size_t starN = 0;
  while (n < name.size()) {
    const size_t nameChar = CharacterLength(name, n);
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      const size_t patternChar = CharacterLength(pattern, p);
      if (pattern[p] == '?' || pattern.substr(p, patternChar) == name.substr(n, nameChar)) {
        p += pattern[p] == '?' ? 1 : patternChar;
        n += nameChar;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP + 1;
    starN += CharacterLength(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Errors that mean the directory is not there or not readable for us: such a
// directory simply lists nothing.
bool IsMissingDirectory(int err) {
  return err == ENOENT || err == ENOTDIR || err == EACCES || err == EPERM || err == ENAMETOOLONG;
}

// The code page 932 form of a file-system name, when it has one that leads back
// to the same name (so that the path formed from it opens this very file).
std::optional<std::string> Cp932Name(std::string_view nativeName) {
  std::optional<std::string> cp932 = Utf8ToCp932(nativeName);
  if (!cp932 || Cp932ToUtf8KeepingBytes(*cp932) != nativeName) return std::nullopt;
  return cp932;
}

enum class EntryKind { kRegularFile, kDirectory, kOther };

// Symbolic links are followed; stat gives up on a loop of links (ELOOP), and such
// an entry, like a dangling link, is no file at all.
EntryKind KindOf(DIR* dir, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG:
      return EntryKind::kRegularFile;
    case DT_DIR:
      return EntryKind::kDirectory;
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      return EntryKind::kOther;
  }
  struct stat st;
  if (fstatat(dirfd(dir), entry.d_name, &st, 0) != 0) return EntryKind::kOther;
  if (S_ISREG(st.st_mode)) return EntryKind::kRegularFile;
  if (S_ISDIR(st.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

// Lists the entries of directory text dirText ("" for the current directory) of
// the wanted kind whose code page 932 names the filter accepts, each name preceded
// by prefix, sorted by byte order.
template <typename Filter>
DirListing List(std::string_view dirText, EntryKind wanted, std::string_view prefix, Filter accept,
                const ListingPump& pump = {}) {
  DirListing listing;
  const std::string native = dirText.empty() ? std::string(".") : NativePath(dirText);
  const int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    listing.ok = IsMissingDirectory(errno);
    return listing;
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    listing.ok = false;
    return listing;
  }
  for (size_t read = 1;; ++read) {
    if (pump && read % kNamesPerPump == 0) pump();
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      // A directory that fails while it is read counts as unreadable.
      if (errno != 0) listing.names.clear();
      break;
    }
    const std::string_view nativeName = entry->d_name;
    if (nativeName.empty() || nativeName[0] == '.') continue;
    std::optional<std::string> name = Cp932Name(nativeName);
    if (!name || !accept(*name) || KindOf(dir, *entry) != wanted) continue;
    listing.names.push_back(std::string(prefix) + *name);
  }
  closedir(dir);
  // Sorting 100,000 names takes tens of milliseconds: events are taken every
  // so many comparisons (a few hundred microseconds' work) as well.
  size_t compared = 0;
  std::sort(listing.names.begin(), listing.names.end(),
            [&pump, &compared](const std::string& a, const std::string& b) {
              if (pump && ++compared % kComparisonsPerPump == 0) pump();
              return a < b;
            });
  if (pump && listing.names.size() >= kNamesPerPump) pump();  // after the sort of many
  return listing;
}

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view name) {
  const std::string foldedPattern = AnsiLower(pattern);
  const std::string foldedName = AnsiLower(name);
  if (MatchFolded(foldedPattern, foldedName)) return true;
  // As on the old platform, a trailing ".*" also stands for "no extension at all".
  const std::string_view p = foldedPattern;
  return p.size() >= 2 && p.substr(p.size() - 2) == ".*" &&
         MatchFolded(p.substr(0, p.size() - 2), foldedName);
}

std::string NativePath(std::string_view cp932Path) {
  return Cp932ToUtf8KeepingBytes(cp932Path);
}

DirListing ListFiles(std::string_view dirText, std::string_view pattern, const ListingPump& pump) {
  // A '/' never occurs as the second byte of a double-byte character.
  const size_t slash = pattern.rfind('/');
  const std::string_view prefix =
      slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash + 1);
  const std::string_view namePattern = pattern.substr(prefix.size());
  const std::string dir = std::string(dirText) + std::string(prefix);
  return List(
      dir, EntryKind::kRegularFile, prefix,
      [namePattern](const std::string& name) { return MatchWildcard(namePattern, name); }, pump);
}

DirListing ListDirectories(std::string_view dirText) {
  return List(dirText, EntryKind::kDirectory, {}, [](const std::string&) { return true; });
}
