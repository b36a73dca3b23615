// Removing repeated result entries, keeping the first of each key.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/entry_pump.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/result_list.h"
#include "engine/result_rework.h"

namespace {

unsigned char FoldByte(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
}

// Keys compare byte by byte with A-Z equal to a-z, every byte folded (trail
// bytes of double-byte characters too).
uint64_t NoCaseHash(std::string_view key) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : key) h = (h ^ FoldByte(c)) * 1099511628211ull;
  return h;
}

bool NoCaseEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldByte(a[i]) != FoldByte(b[i])) return false;
  }
  return true;
}

// The whole entry, or in tag form the text after its first ") ".
std::string_view DuplicateKey(std::string_view entry, bool tagForm) {
  if (!tagForm) return entry;
  const size_t tagEnd = entry.find(") ");
  return tagEnd == std::string_view::npos ? entry : entry.substr(tagEnd + 2);
}

// The keys met so far, as the positions of the entries that hold them: an open
// addressing table sized once for the whole list, so that a million entries
// cost no allocation each. A key is read from the list whenever it is
// compared, by the position of its entry.
class KeySet {
 public:
  KeySet(const CResultList& results, bool tagForm)
      : m_results(results),
        m_tagForm(tagForm),
        m_slots(std::bit_ceil(results.GetCount() + results.GetCount() / 2 + 1)) {}

  uint64_t HashOf(size_t pos) const { return NoCaseHash(Key(pos)); }
  // Asks the memory for the slot a hash begins at: a table of millions of
  // entries lives outside every cache, and fetching a batch of slots at once
  // is what makes the check fast.
  void Prefetch(uint64_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }

  // Records the key of entry pos, whose hash this is; false when an equal key
  // was met before.
  bool Insert(size_t pos, uint64_t hash) {
    const std::string_view key = Key(pos);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = m_slots[i];
      if (slot.posPlusOne == 0) {
        slot = {hash, pos + 1};
        return true;
      }
      if (slot.hash == hash && NoCaseEqual(Key(slot.posPlusOne - 1), key)) return false;
    }
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    size_t posPlusOne = 0;  // 0: empty
  };

  std::string_view Key(size_t pos) const { return DuplicateKey(m_results.GetAt(pos), m_tagForm); }

  const CResultList& m_results;
  bool m_tagForm;
  std::vector<Slot> m_slots;
};

}  // namespace

void RemoveRepeatedEntries(CResultList& results, bool tagForm, FrontEnd* ui) {
  // First decide, leaving the list untouched while events are taken; then
  // change it at once. Entries that arrive meanwhile are kept behind.
  constexpr size_t kBatch = 16;
  const size_t count = results.GetCount();
  std::vector<bool> keep(count);
  {
    KeySet seen(results, tagForm);
    EntryPump pump(ui);
    uint64_t hashes[kBatch];
    for (size_t first = 0; first < count; first += kBatch) {
      const size_t n = std::min(kBatch, count - first);
      for (size_t i = 0; i < n; ++i) {
        hashes[i] = seen.HashOf(first + i);
        seen.Prefetch(hashes[i]);
      }
      for (size_t i = 0; i < n; ++i) {
        keep[first + i] = seen.Insert(first + i, hashes[i]);
        pump.Step();
      }
    }
  }
  // The cached length describes the list as it was and is left as it is.
  results.KeepOnly(keep);
}

void CNarudicDoc::CheckDuplicates() {
  Rework([this] { RemoveRepeatedEntries(m_results, m_tagForm, &m_app.Ui()); });
}
