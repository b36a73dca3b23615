// The ordered list of result entries (also used for the keyword word lists).
// A search of a million hits keeps a million entries, so they are not each a
// string of their own: their bytes lie back to back in a few large blocks,
// and the list is an array of views into them. Appending is amortised
// constant and never moves the bytes of earlier entries; the reworkings only
// reorder views; freeing is a few large blocks.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class FrontEnd;

class CResultList {
 public:
  // Blocks grow from small (a keyword list holds a few words) to this size; an
  // entry longer than that gets a block of its own.
  static constexpr size_t kMaxBlockBytes = size_t{1} << 20;

  CResultList() = default;
  // The views point into the list's own blocks, so a copy would share them.
  CResultList(const CResultList&) = delete;
  CResultList& operator=(const CResultList&) = delete;
  CResultList(CResultList&&) = default;
  CResultList& operator=(CResultList&&) = default;

  // Copies the text in; it may be an entry of this list.
  void AddTail(std::string_view text);
  size_t GetCount() const { return m_entries.size(); }
  bool IsEmpty() const { return m_entries.empty(); }
  // The views stay valid while entries are appended, until the list is reset,
  // kept in part or reordered.
  std::string_view GetAt(size_t pos) const { return m_entries[pos]; }
  std::string_view GetHead() const { return m_entries.front(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

  // Keeps the entries whose flag is true, in their order, and every entry
  // beyond the flags (the duplicate check; those came while it ran). The list
  // changes at once. The bytes of the entries let go stay in their blocks
  // until the list is reset.
  void KeepOnly(const std::vector<bool>& keep);
  // Puts the entries at the positions order names first, in that order, and
  // every entry beyond order's size after them in their order (the sort; those
  // came while it ran), and forgets the cached length. order names each of the
  // positions 0 to its size - 1 once.
  void Reorder(const std::vector<size_t>& order);

  // Removes every entry and forgets the cached length. The list is empty at
  // once; with a front end, its blocks are then freed one by one with its pump
  // in between, so that a list of millions does not freeze the windows.
  void Reset(FrontEnd* ui = nullptr);
  // The cached length of the longest entry in bytes, computed when not known yet.
  int GetMaxLength();
  // Raises the cached length to every entry's; -1 for an empty list after Reset.
  int ComputeMaxLength();

 private:
  // Room for size more bytes at the end of the last block, or in a new one.
  char* Room(size_t size);

  std::vector<std::string_view> m_entries;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  size_t m_blockUsed = 0;  // bytes taken of the last block
  size_t m_blockSize = 0;  // of the last block
  int m_maxLength = -1;
};
