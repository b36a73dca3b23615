// Removing repeated result entries, keeping the first of each key.
#include <unordered_set>

#include "engine/narudic_doc.h"
#include "engine/result_list.h"
#include "engine/result_rework.h"

namespace {

unsigned char FoldByte(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
}

// Keys compare byte by byte with A-Z equal to a-z, every byte folded (trail
// bytes of double-byte characters too).
struct NoCaseHash {
  size_t operator()(std::string_view key) const {
    size_t h = 1469598103934665603ull;
    for (unsigned char c : key) h = (h ^ FoldByte(c)) * 1099511628211ull;
    return h;
  }
};
struct NoCaseEqual {
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (FoldByte(a[i]) != FoldByte(b[i])) return false;
    }
    return true;
  }
};

// The whole entry, or in tag form the text after its first ") ".
std::string_view DuplicateKey(std::string_view entry, bool tagForm) {
  if (!tagForm) return entry;
  const size_t tagEnd = entry.find(") ");
  return tagEnd == std::string_view::npos ? entry : entry.substr(tagEnd + 2);
}

}  // namespace

void RemoveRepeatedEntries(CResultList& results, bool tagForm) {
  // First decide with keys that point into the untouched list, then compact it.
  std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual> seen;
  std::vector<bool> keep;
  keep.reserve(results.GetCount());
  for (const std::string& entry : results) {
    keep.push_back(seen.insert(DuplicateKey(entry, tagForm)).second);
  }
  seen.clear();
  // The cached length describes the list as it was and is left as it is.
  results.KeepOnly(keep);
}

void CNarudicDoc::CheckDuplicates() {
  RemoveRepeatedEntries(m_results, m_tagForm);
}
