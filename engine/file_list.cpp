#include "engine/file_list.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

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
  std::vector<std::string> arranged;
  arranged.reserve(listing.names.size() + files.size());
  for (const std::string& name : listing.names) arranged.push_back(dir + name);
  // The listed files lead; of the others each keeps its place, except that the
  // first copy of a listed path gives way to the one in front (a path that
  // two slots list stays once behind). One pass: a folder of 100,000 files
  // must not cost a search of the list per file. (arranged has room for
  // everything, so the views into it stay valid.)
  std::unordered_set<std::string_view> toDrop(arranged.begin(), arranged.end());
  for (std::string& path : files) {
    if (toDrop.erase(path) == 0) arranged.push_back(std::move(path));
  }
  files = std::move(arranged);
}
