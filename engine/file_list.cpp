#include "engine/file_list.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/settings_names.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"

namespace {

// Appends dir + name of every listed file; false when the listing failed.
bool AppendListed(std::vector<std::string>& list, const std::string& dir,
                  const std::string& pattern, const ListingPump& pump) {
  const DirListing listing = ListFiles(dir, pattern, pump);
  if (!listing.ok) return false;
  size_t appended = 0;
  for (const std::string& name : listing.names) {
    if (pump && ++appended % kNamesPerPump == 0) pump();
    list.push_back(dir + name);
  }
  return true;
}

}  // namespace

bool BuildFileList(ProfileFile& settings, int group, std::string_view quickKey,
                   std::vector<std::string>& files, const ListingPump& pump) {
  files.clear();
  std::string_view first = group == 1 ? kSlotCorpus : group == 2 ? kSlotOther : kSlotMain;
  const std::string dir = settings.GetString(first, "Dir");
  const std::string pattern = group == 3 ? settings.GetString(section::kQuick, quickKey, "")
                                         : settings.GetString(first, "Filename");
  if (dir.empty() || pattern.empty()) return true;

  bool ok = AppendListed(files, dir, pattern, pump);
  if (group == 0) {
    for (std::string_view slot :
         {kSlotSupplement, kSlotTechnical, kSlotAbbreviations, kSlotProperNames}) {
      if (!ok) break;
      const std::string slotPattern = settings.GetString(slot, "Filename");
      if (slotPattern.empty()) continue;
      ok = AppendListed(files, settings.GetString(slot, "Dir"), slotPattern, pump);
    }
  }
  if (!ok) files.clear();
  return ok;
}

void MoveQuickFilesToFront(ProfileFile& settings, std::string_view quickKey,
                           std::vector<std::string>& files, const ListingPump& pump) {
  const std::string dir = settings.GetString(kSlotMain, "Dir");
  // Without a main dictionary folder there are no quick files (an empty folder
  // text would list the working directory, which no slot names).
  if (dir.empty()) return;
  const DirListing listing =
      ListFiles(dir, settings.GetString(section::kQuick, quickKey, "*.*"), pump);
  const std::vector<std::string>& names = listing.names;
  // The listed files lead; of the others each keeps its place, except that the
  // first copy of a listed path moves to the front (a path that two slots list
  // stays once behind). One pass, and a listed path already in the list moves
  // there as it is: a folder of 100,000 files must cost neither a search of
  // the list per file nor a new text per file. The listing comes sorted by
  // byte order, so a listed name is found by a binary search of it.
  const auto listedAt = [&names](std::string_view name) -> std::optional<size_t> {
    const auto at = std::lower_bound(names.begin(), names.end(), name);
    if (at == names.end() || *at != name) return std::nullopt;
    return static_cast<size_t>(at - names.begin());
  };
  std::vector<std::string> arranged(names.size());
  std::vector<bool> taken(names.size());
  size_t arrangedCount = 0;
  for (std::string& path : files) {
    if (pump && ++arrangedCount % kNamesPerPump == 0) pump();
    if (path.size() > dir.size() && path.starts_with(dir)) {
      const std::optional<size_t> at = listedAt(std::string_view(path).substr(dir.size()));
      if (at && !taken[*at]) {
        taken[*at] = true;
        arranged[*at] = std::move(path);
        continue;
      }
    }
    arranged.push_back(std::move(path));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (pump && (i + 1) % kNamesPerPump == 0) pump();
    if (!taken[i]) arranged[i] = dir + names[i];
  }
  files = std::move(arranged);
}
