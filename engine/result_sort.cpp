// Regrouping the results by kind of line: ■ lines, ● lines, example lines, lines
// with a translation part, all others; each group keeps the order of finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/entry_pump.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/result_list.h"
#include "engine/result_rework.h"

namespace {

constexpr std::string_view kSquareMark = "\x81\xa1";  // ■
constexpr std::string_view kCircleMark = "\x81\x9c";  // ●
constexpr std::string_view kExampleMark = "* ";
constexpr int kClassCount = 5;

// Whether the entry holds " : ". Looked for by its colon, which few places
// hold, where a search for the whole text stops at every blank.
bool HasTranslationPart(std::string_view entry) {
  for (size_t colon = entry.find(':', 1); colon != std::string_view::npos;
       colon = entry.find(':', colon + 1)) {
    if (entry[colon - 1] == ' ' && colon + 1 < entry.size() && entry[colon + 1] == ' ') return true;
  }
  return false;
}

uint8_t EntryClass(std::string_view key, std::string_view entry) {
  if (key == kSquareMark) return 0;
  if (key == kCircleMark) return 1;
  if (key == kExampleMark) return 2;
  return HasTranslationPart(entry) ? 3 : 4;
}

}  // namespace

void GroupEntries(CResultList& results, bool tagForm, FrontEnd* ui) {
  // First class every entry, leaving the list untouched while events are
  // taken; then reorder it at once.
  const size_t count = results.GetCount();
  std::vector<uint8_t> classes(count);
  // An entry without a tag end keeps the key of the one before; its bytes stay
  // where they are.
  std::string_view key;
  EntryPump pump(ui);
  for (size_t pos = 0; pos < count; ++pos) {
    const std::string_view entry = results.GetAt(pos);
    if (tagForm) {
      const size_t tagEnd = entry.find(") ");
      if (tagEnd != std::string_view::npos) key = entry.substr(tagEnd + 2, 2);
    } else {
      key = entry.substr(0, 2);
    }
    classes[pos] = EntryClass(key, entry);
    pump.Step();
  }
  // One pass per class gives every entry its place, the order growing at its
  // end so that its pages come in while events are still taken. Entries that
  // arrived while the list was being classed (a word lookup taken by the
  // pump) stay behind the grouped ones.
  std::vector<size_t> order;
  order.reserve(count);
  for (uint8_t kind = 0; kind < kClassCount; ++kind) {
    for (size_t pos = 0; pos < count; ++pos) {
      if (classes[pos] != kind) continue;
      order.push_back(pos);
      pump.Step();
    }
  }
  results.Reorder(order, ui);
}

void CNarudicDoc::GroupResults() {
  Rework([this] {
    GroupEntries(m_results, m_tagForm, &m_app.Ui());
    m_sorted = true;
  });
}
