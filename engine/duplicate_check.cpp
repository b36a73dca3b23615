// Removing repeated result entries, keeping the first of each key.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/entry_pump.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/result_list.h"
#include "engine/result_rework.h"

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

// Equal keys have equal hashes. The entries are first parted by the top bits
// of their hashes, each part about this many entries, and every part is then
// checked on its own with a table of a few ten kilobytes that stays in the
// cache: one table for a million entries lay outside every cache and its
// pages outside the address translation's, and each insert waited on memory.
constexpr size_t kPartEntries = 4096;

// An entry as its part's table holds it: the low half of its hash, which
// also gives its slot, and its position (4 bytes where the list has fewer
// than 2^32 entries).
template <typename Position>
struct Slot {
  uint32_t tag;
  Position posPlusOne;  // 0: empty
};

unsigned PartBits(size_t count) {
  return count > kPartEntries ? static_cast<unsigned>(std::bit_width((count - 1) / kPartEntries))
                              : 0;
}

size_t PartOf(uint64_t hash, unsigned partBits) {
  return partBits == 0 ? 0 : static_cast<size_t>(hash >> (64 - partBits));
}

// Which of the first count entries hold a key that no entry before them holds.
// Positions are of type Position, 4 bytes where the list has fewer than 2^32
// entries.
template <typename Position>
std::vector<bool> FirstOfEachKey(const CResultList& results, size_t count, bool tagForm,
                                 FrontEnd* ui) {
  EntryPump pump(ui);
  const auto key = [&results, tagForm](size_t pos) {
    return DuplicateKey(results.GetAt(pos), tagForm);
  };
  // The hashes, and how many fall into each part. Every array here is filled
  // from its start, so that its pages come in while events are taken.
  const unsigned partBits = PartBits(count);
  const size_t parts = size_t{1} << partBits;
  std::vector<uint64_t> hashes;
  hashes.reserve(count);
  std::vector<size_t> partStart(parts + 1);
  for (size_t pos = 0; pos < count; ++pos) {
    hashes.push_back(NoCaseHash(key(pos)));
    ++partStart[PartOf(hashes.back(), partBits) + 1];
    pump.Step();
  }
  size_t largest = 0;
  for (size_t part = 0; part < parts; ++part) {
    largest = std::max(largest, partStart[part + 1]);
    partStart[part + 1] += partStart[part];
  }
  // The positions part by part, each part in the order of the list, each
  // with its tag, so that a part is read from one stretch of memory.
  std::vector<Slot<Position>> byPart(count);
  {
    std::vector<size_t> next(partStart.begin(), partStart.end() - 1);
    for (size_t pos = 0; pos < count; ++pos) {
      byPart[next[PartOf(hashes[pos], partBits)]++] = {static_cast<uint32_t>(hashes[pos]),
                                                       static_cast<Position>(pos + 1)};
      pump.Step();
    }
  }
  hashes = {};
  std::vector<bool> keep(count);
  std::vector<Slot<Position>> slots(std::bit_ceil(largest + largest / 2 + 1));
  for (size_t part = 0; part < parts; ++part) {
    const size_t size = partStart[part + 1] - partStart[part];
    const size_t mask = std::bit_ceil(size + size / 2 + 1) - 1;
    std::fill_n(slots.begin(), mask + 1, Slot<Position>{});
    for (size_t at = partStart[part]; at < partStart[part + 1]; ++at) {
      const Slot<Position> entry = byPart[at];
      for (size_t i = entry.tag & mask;; i = (i + 1) & mask) {
        Slot<Position>& slot = slots[i];
        if (slot.posPlusOne == 0) {
          slot = entry;
          keep[entry.posPlusOne - 1] = true;
          break;
        }
        if (slot.tag == entry.tag &&
            NoCaseEqual(key(slot.posPlusOne - 1), key(entry.posPlusOne - 1))) {
          break;
        }
      }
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
