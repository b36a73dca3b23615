// Regrouping the results by kind of line: ■ lines, ● lines, example lines, lines
// with a translation part, all others; each group keeps the order of finding.
#include <array>

#include "engine/narudic_doc.h"
#include "engine/result_list.h"
#include "engine/result_rework.h"

namespace {

constexpr std::string_view kSquareMark = "\x81\xa1";  // ■
constexpr std::string_view kCircleMark = "\x81\x9c";  // ●
constexpr std::string_view kExampleMark = "* ";

int EntryClass(std::string_view key, std::string_view entry) {
  if (key == kSquareMark) return 0;
  if (key == kCircleMark) return 1;
  if (key == kExampleMark) return 2;
  return entry.find(" : ") != std::string_view::npos ? 3 : 4;
}

}  // namespace

void GroupEntries(CResultList& results, bool tagForm) {
  std::array<std::vector<std::string>, 5> classes;
  std::string key;  // an entry without a tag end keeps the key of the one before
  for (std::string& entry : results.TakeAll()) {
    if (tagForm) {
      const size_t tagEnd = entry.find(") ");
      if (tagEnd != std::string::npos) key = entry.substr(tagEnd + 2, 2);
    } else {
      key = entry.substr(0, 2);
    }
    const int kind = EntryClass(key, entry);
    classes[kind].push_back(std::move(entry));
  }
  results.Reset();
  for (std::vector<std::string>& group : classes) {
    for (std::string& entry : group) results.AddTail(std::move(entry));
    group.clear();
  }
}

void CNarudicDoc::GroupResults() {
  GroupEntries(m_results, m_tagForm);
  m_sorted = true;
}
