// Regrouping the results by kind of line: ■ lines, ● lines, example lines, lines
// with a translation part, all others; each group keeps the order of finding.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

uint8_t EntryClass(std::string_view key, std::string_view entry) {
  if (key == kSquareMark) return 0;
  if (key == kCircleMark) return 1;
  if (key == kExampleMark) return 2;
  return entry.find(" : ") != std::string_view::npos ? 3 : 4;
}

}  // namespace

void GroupEntries(CResultList& results, bool tagForm, FrontEnd* ui) {
  // First class every entry, leaving the list untouched while events are
  // taken; then reorder it at once.
  const size_t count = results.GetCount();
  std::vector<uint8_t> classes(count);
  std::string key;  // an entry without a tag end keeps the key of the one before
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
  // The classes lie back to back, each from its start on: one pass gives
  // every entry its place. Entries that arrived while the list was being
  // classed (a word lookup taken by the pump) stay behind the grouped ones.
  std::array<size_t, kClassCount> next{};
  for (uint8_t kind : classes) ++next[kind];
  size_t start = 0;
  for (size_t& place : next) start += std::exchange(place, start);
  std::vector<size_t> order(count);
  for (size_t pos = 0; pos < count; ++pos) order[next[classes[pos]]++] = pos;
  results.Reorder(order);
}

void CNarudicDoc::GroupResults() {
  Rework([this] {
    GroupEntries(m_results, m_tagForm, &m_app.Ui());
    m_sorted = true;
  });
}
