// The ordered list of files one file group scans, built from the dictionary slots.
#include <algorithm>

#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "platform/dir_listing.h"

namespace {

// Appends dir + name of every listed file; false when the listing failed.
bool AppendListed(std::vector<std::string>& list, const std::string& dir,
                  const std::string& pattern) {
  const DirListing listing = ListFiles(dir, pattern);
  if (!listing.ok) return false;
  for (const std::string& name : listing.names) list.push_back(dir + name);
  return true;
}

}  // namespace

std::string CNarudicDoc::QuickPattern(std::string_view def) {
  return m_app.GetProfileString(section::kQuick, m_quickKey, def);
}

void CNarudicDoc::BuildFileList(int group) {
  m_fileList.clear();
  if (m_explicitFiles) {
    if (group == 0) m_fileList = *m_explicitFiles;
    return;
  }
  std::string_view first = group == 1 ? kSlotCorpus : group == 2 ? kSlotOther : kSlotMain;
  const std::string dir = m_app.GetProfileString(first, "Dir");
  const std::string pattern =
      group == 3 ? QuickPattern("") : m_app.GetProfileString(first, "Filename");
  if (dir.empty() || pattern.empty()) return;

  bool ok = AppendListed(m_fileList, dir, pattern);
  if (group == 0) {
    for (std::string_view slot :
         {kSlotSupplement, kSlotTechnical, kSlotAbbreviations, kSlotProperNames}) {
      if (!ok) break;
      const std::string slotPattern = m_app.GetProfileString(slot, "Filename");
      if (slotPattern.empty()) continue;
      ok = AppendListed(m_fileList, m_app.GetProfileString(slot, "Dir"), slotPattern);
    }
  }
  if (!ok) {
    m_fileList.clear();
    m_app.Complain("失敗しました(/_;)");
  }
}

void CNarudicDoc::MoveQuickFilesToFront() {
  const std::string dir = m_app.GetProfileString(kSlotMain, "Dir");
  // Without a main dictionary folder there are no quick files (an empty folder
  // text would list the working directory, which no slot names).
  if (dir.empty()) return;
  const DirListing listing = ListFiles(dir, QuickPattern("*.*"));
  for (auto name = listing.names.rbegin(); name != listing.names.rend(); ++name) {
    const std::string path = dir + *name;
    const auto found = std::find(m_fileList.begin(), m_fileList.end(), path);
    if (found != m_fileList.end()) m_fileList.erase(found);
    m_fileList.insert(m_fileList.begin(), path);
  }
}
