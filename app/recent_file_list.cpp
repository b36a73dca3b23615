/*
 * Keeps recent paths as UTF-8 in memory and as code page 932 in the settings. Add and Remove
 * change memory alone until WriteList stores the result.
 */
#include "app/recent_file_list.h"

#include <algorithm>
#include <optional>

#include "engine/narudic_app.h"
#include "platform/cp932.h"
#include "platform/dir_listing.h"

namespace {

constexpr std::string_view kSection = "Recent File List";

std::string Key(size_t index) {
  return "File" + std::to_string(index + 1);
}

}  // namespace

void RecentFileList::Add(const std::string& path) {
  m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
  m_paths.insert(m_paths.begin(), path);
  // Drops the oldest path once the new one exceeds the size.
  if (m_paths.size() > m_size) m_paths.resize(m_size);
}

void RecentFileList::Remove(size_t index) {
  if (index < m_paths.size()) m_paths.erase(m_paths.begin() + static_cast<ptrdiff_t>(index));
}

void RecentFileList::ReadList(CNarudicApp& app) {
  m_paths.clear();
  for (size_t i = 0; i < m_size; ++i) {
    const std::string stored = app.GetProfileString(kSection, Key(i));
    // Empty keys are skipped, so gaps close up.
    if (!stored.empty()) m_paths.push_back(NativePath(stored));
  }
}

void RecentFileList::WriteList(CNarudicApp& app) const {
  size_t written = 0;
  for (const std::string& path : m_paths) {
    const std::optional<std::string> stored = Utf8ToCp932(path);
    // The number advances only for a stored path: if the second of three cannot be converted, the
    // third becomes File2.
    if (stored) app.WriteProfileString(kSection, Key(written++), *stored);
  }
  for (; written < m_size; ++written) {
    if (!app.GetProfileString(kSection, Key(written)).empty()) {
      app.WriteProfileString(kSection, Key(written), "");
    }
  }
}
