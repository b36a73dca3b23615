/*
 * Turns a file's size and modification time into a line of text and back, and uses that to find
 * indexed files that differ from their record. FindStaleIndexFiles walks the file numbers of the
 * settings, parses each record and compares it with a fresh stat. Formatter and parser must agree
 * on the form, since a record that does not parse is passed over silently.
 */
#include "index/index_freshness.h"

#include <charconv>

#include "platform/dir_listing.h"
#include "platform/profile_file.h"

namespace {

constexpr std::string_view kFileIdSection = "FileID";

// A number of the given type that fills the whole text.
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that doesn't fit, so the end check turns away "12x";
  // overflow comes back as an error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

FileStamp StampOf(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
          st.st_mtim.tv_nsec};
}

std::string FormatFileStamp(const FileStamp& stamp) {
  std::string nanoseconds = std::to_string(stamp.nanoseconds);
  // Pads to nine digits, so 5000000 becomes "005000000"; ParseFileStamp refuses a fraction of any
  // other length.
  nanoseconds.insert(0, 9 - std::min<size_t>(9, nanoseconds.size()), '0');
  return std::to_string(stamp.size) + " " + std::to_string(stamp.seconds) + "." + nanoseconds;
}

std::optional<FileStamp> ParseFileStamp(std::string_view text) {
  const size_t blank = text.find(' ');
  const size_t dot = text.find('.', blank == std::string_view::npos ? 0 : blank);
  if (blank == std::string_view::npos || dot == std::string_view::npos) return std::nullopt;
  const std::string_view fraction = text.substr(dot + 1);
  const auto size = WholeNumber<unsigned long long>(text.substr(0, blank));
  const auto seconds = WholeNumber<long long>(text.substr(blank + 1, dot - blank - 1));
  const auto nanoseconds = WholeNumber<long>(fraction);
  if (!size || !seconds || !nanoseconds || fraction.size() != 9) return std::nullopt;
  return FileStamp{*size, *seconds, *nanoseconds};
}

std::vector<StaleIndexFile> FindStaleIndexFiles(const std::string& indexSettingsPath) {
  ProfileFile settings(indexSettingsPath);
  std::vector<StaleIndexFile> stale;
  for (const std::string& key : settings.Keys(kFileIdSection)) {
    const std::optional<FileStamp> recorded =
        ParseFileStamp(settings.GetString(kFileStampSection, key));
    if (!recorded) continue;
    const std::string path = settings.GetString(kFileIdSection, key);
    struct stat st;
    // Any failure of stat counts as gone, a folder that may not be entered included.
    if (stat(NativePath(path).c_str(), &st) != 0) {
      stale.push_back({path, StaleIndexFile::Why::kGone});
    } else if (StampOf(st) != *recorded) {
      // Any difference counts, so a file replaced by an older copy is listed too.
      stale.push_back({path, StaleIndexFile::Why::kChanged});
    }
  }
  return stale;
}
