#include "engine/file_list.h"

#include <algorithm>

#include "engine/settings_names.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"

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

bool BuildFileList(ProfileFile& settings, int group, std::string_view quickKey,
                   std::vector<std::string>& files) {
  files.clear();
  std::string_view first = group == 1 ? kSlotCorpus : group == 2 ? kSlotOther : kSlotMain;
  const std::string dir = settings.GetString(first, "Dir");
  const std::string pattern = group == 3 ? settings.GetString(section::kQuick, quickKey, "")
                                         : settings.GetString(first, "Filename");
  if (dir.empty() || pattern.empty()) return true;

  bool ok = AppendListed(files, dir, pattern);
  if (group == 0) {
    for (std::string_view slot :
         {kSlotSupplement, kSlotTechnical, kSlotAbbreviations, kSlotProperNames}) {
      if (!ok) break;
      const std::string slotPattern = settings.GetString(slot, "Filename");
      if (slotPattern.empty()) continue;
      ok = AppendListed(files, settings.GetString(slot, "Dir"), slotPattern);
    }
  }
  if (!ok) files.clear();
  return ok;
}

void MoveQuickFilesToFront(ProfileFile& settings, std::string_view quickKey,
                           std::vector<std::string>& files) {
  const std::string dir = settings.GetString(kSlotMain, "Dir");
  // Without a main dictionary folder there are no quick files (an empty folder
  // text would list the working directory, which no slot names).
  if (dir.empty()) return;
  const DirListing listing = ListFiles(dir, settings.GetString(section::kQuick, quickKey, "*.*"));
  for (auto name = listing.names.rbegin(); name != listing.names.rend(); ++name) {
    const std::string path = dir + *name;
    const auto found = std::find(files.begin(), files.end(), path);
    if (found != files.end()) files.erase(found);
    files.insert(files.begin(), path);
  }
}
