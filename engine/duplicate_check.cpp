// Removing repeated result entries, keeping the first of each key.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/entry_pump.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/result_list.h"
#include "engine/result_rework.h"
#include "platform/page_memory.h"

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;

// Eight bytes at once with A-Z turned into a-z and every other byte as it is
// (trail bytes of double-byte characters too): a byte below 0x80 whose low
// seven bits lie from 'A' to 'Z' gets 0x20 added.
uint64_t FoldWord(uint64_t word) {
  const uint64_t low = word & (0x7f * kOnes);
  const uint64_t fromA = low + (0x80 - 'A') * kOnes;      // top bit: at least 'A'
  const uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;  // top bit: beyond 'Z'
  const uint64_t upper = fromA & ~pastZ & ~word & (0x80 * kOnes);
  return word | (upper >> 2);
}

// The bytes of text from pos on, at most eight, as one word; missing bytes are zero.
uint64_t LoadWord(std::string_view text, size_t pos) {
  uint64_t word = 0;
  std::memcpy(&word, text.data() + pos, std::min<size_t>(8, text.size() - pos));
  return word;
}

// Keys compare byte by byte with A-Z equal to a-z. They are hashed a word at
// a time: a million keys of some forty bytes are hashed in a few
// milliseconds, where a byte at a time took tens.
uint64_t NoCaseHash(std::string_view key) {
  uint64_t h = key.size() * 0x9e3779b97f4a7c15ull;
  for (size_t pos = 0; pos < key.size(); pos += 8) {
    h = std::rotl((h ^ FoldWord(LoadWord(key, pos))) * 0xff51afd7ed558ccdull, 29);
  }
  // The table's slot comes from the low bits: every bit of the key reaches them.
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}

bool NoCaseEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t pos = 0; pos < a.size(); pos += 8) {
    if (FoldWord(LoadWord(a, pos)) != FoldWord(LoadWord(b, pos))) return false;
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
// compared, by the position of its entry. A slot holds the hash's high half
// and the position, 8 bytes where the list has fewer than 2^32 entries. The
// entries are taken in the order of the list, so that a repeat a few entries
// after its first is compared in the cache (a table parted by hash, small
// enough for the cache, was slower: its comparisons went all over the list).
// The table is a mapping of its own, which comes zeroed from the system, and
// its pages are brought in a few at a time with the front end's events taken
// in between.
template <typename Position>
class KeySet {
 public:
  KeySet(const CResultList& results, bool tagForm, FrontEnd* ui)
      : m_results(results),
        m_tagForm(tagForm),
        m_mask(std::bit_ceil(results.GetCount() + results.GetCount() / 2 + 1) - 1),
        m_slots(MapArray<Slot>(m_mask + 1)) {
    // Before the slots are used: a prefetch of a page not yet there does
    // nothing, and the insert then waits for the page.
    constexpr size_t kBytesPerPump = size_t{64} * 4096;
    const size_t bytes = (m_mask + 1) * sizeof(Slot);
    for (size_t at = 0; at < bytes; at += kBytesPerPump) {
      TouchPages(reinterpret_cast<char*>(m_slots.get()) + at, std::min(kBytesPerPump, bytes - at));
      if (ui != nullptr) ui->PumpOneMessage();
    }
  }

  uint64_t HashOf(size_t pos) const { return NoCaseHash(Key(pos)); }
  // Asks the memory for the slot a hash begins at: a table of millions of
  // entries lives outside every cache, and fetching a batch of slots at once
  // is what makes the check fast.
  void Prefetch(uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

  // Records the key of entry pos, whose hash this is; false when an equal key
  // was met before.
  bool Insert(size_t pos, uint64_t hash) {
    const std::string_view key = Key(pos);
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
      Slot& slot = m_slots[i];
      if (slot.posPlusOne == 0) {
        slot = {tag, static_cast<Position>(pos + 1)};
        return true;
      }
      if (slot.tag == tag && NoCaseEqual(Key(slot.posPlusOne - 1), key)) return false;
    }
  }

 private:
  struct Slot {
    uint32_t tag;
    Position posPlusOne;  // 0: empty
  };

  std::string_view Key(size_t pos) const { return DuplicateKey(m_results.GetAt(pos), m_tagForm); }

  const CResultList& m_results;
  bool m_tagForm;
  size_t m_mask;
  PageArray<Slot> m_slots;  // a fresh mapping: every slot starts empty
};

// Which entries of the first count hold a key met before none of them.
template <typename Position>
std::vector<bool> FirstOfEachKey(const CResultList& results, size_t count, bool tagForm,
                                 FrontEnd* ui) {
  constexpr size_t kBatch = 16;
  std::vector<bool> keep(count);
  KeySet<Position> seen(results, tagForm, ui);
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
  return keep;
}

}  // namespace

void RemoveRepeatedEntries(CResultList& results, bool tagForm, FrontEnd* ui) {
  // First decide, leaving the list untouched while events are taken; then
  // change it at once. Entries that arrive meanwhile are kept behind.
  const size_t count = results.GetCount();
  const std::vector<bool> keep = count < UINT32_MAX
                                     ? FirstOfEachKey<uint32_t>(results, count, tagForm, ui)
                                     : FirstOfEachKey<uint64_t>(results, count, tagForm, ui);
  // The cached length describes the list as it was and is left as it is.
  results.KeepOnly(keep);
}

void CNarudicDoc::CheckDuplicates() {
  Rework([this] { RemoveRepeatedEntries(m_results, m_tagForm, &m_app.Ui()); });
}
