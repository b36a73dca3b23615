// The ordered list of result entries (also used for the keyword word lists).
// A search of a million hits keeps a million entries, so they are not each a
// string of their own: their bytes lie back to back in a few large blocks,
// and the list is an array of 8-byte views into them (block, offset, length),
// itself kept in chunks of fixed size. Appending is constant and never moves
// the bytes of earlier entries nor the views of earlier ones: no doubling
// copy, and every page the list touches holds its own data. The reworkings
// only reorder views; freeing is a few large blocks.
//
// Most of what a large search costs beyond the scan itself is the first
// touch of fresh pages; a new search may therefore take over the last one's
// blocks and chunks (ResetKeepingMemory), whose pages are in memory already,
// and while a large list grows a helper thread touches its next blocks
// before they are needed (page_warmer.h). Full-sized blocks and the chunks of
// views (2 MiB each) are mappings of their own, which freeing gives back to
// the system at once (page_memory.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/page_memory.h"

class FrontEnd;
template <typename T>
class PageWarmer;

class CResultList {
 public:
  // Blocks grow from small (a keyword list holds a few words) to this size; an
  // entry as long as that, or nearly, gets a block of its own.
  static constexpr size_t kMaxBlockBytes = size_t{2} << 20;

  // Reads the entries in order, as views.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    Iterator() = default;
    Iterator(const CResultList* list, size_t pos) : m_list(list), m_pos(pos) {}
    std::string_view operator*() const { return m_list->GetAt(m_pos); }
    Iterator& operator++() {
      ++m_pos;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++m_pos;
      return before;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    const CResultList* m_list = nullptr;
    size_t m_pos = 0;
  };

  CResultList();
  ~CResultList();
  // The views point into the list's own blocks, so a copy would share them.
  CResultList(const CResultList&) = delete;
  CResultList& operator=(const CResultList&) = delete;
  CResultList(CResultList&&) noexcept;
  CResultList& operator=(CResultList&&) noexcept;

  // Copies the text in; it may be an entry of this list.
  void AddTail(std::string_view text);
  // Appends an entry of size bytes and gives the place of its bytes (nothing
  // for an empty one), which the caller fills before the list is read or
  // changed again: an entry formed in its place is not copied a second time.
  char* AddTailRoom(size_t size) {
    // Nearly every entry fits the last block and the last chunk of views.
    if (FitsLast(size)) {
      char* const room = m_blocks.back().bytes.get() + m_blockUsed;
      AddToLast(size);
      return room;
    }
    return AddTailRoomSlow(size);
  }
  // Appends count entries that lie back to back from bytes, the i-th ending
  // endOf(i) bytes after bytes: as AddTail for each, but those that fit the
  // last block are copied at once.
  template <typename EndOf>
  void AddTailRun(const char* bytes, size_t count, EndOf endOf) {
    size_t start = 0;
    for (size_t i = 0; i < count;) {
      if (FitsLast(endOf(i) - start)) {
        // The entries that fit get their views here, in locals that the
        // stores of the views cannot change.
        const Block& block = m_blocks.back();
        View* const views = m_views.back().get();
        const View blockBits = View{m_blocks.size() - 1} << (kLengthBits + kOffsetBits);
        const size_t base = m_blockUsed - start;  // a byte's offset in the block less its in bytes
        const size_t first = i;
        size_t slot = m_count & kViewMask;
        size_t from = start;
        size_t longest = 0;
        for (; i < count && slot < kViewsPerChunk; ++i, ++slot) {
          const size_t end = endOf(i);
          const size_t size = end - from;
          if (size - 1 >= kLongLength - 1 || base + end > block.size) break;
          views[slot] = blockBits | (View{base + from} << kLengthBits) | size;
          longest = std::max(longest, size);
          from = end;
        }
        std::memcpy(block.bytes.get() + m_blockUsed, bytes + start, from - start);
        m_blockUsed = base + from;
        m_count += i - first;
        RaiseLongest(longest);
        start = from;
      }
      if (i < count) {  // it needs a new block or chunk of views, or is empty or long
        AddTail(std::string_view(bytes + start, endOf(i) - start));
        start = endOf(i++);
      }
    }
  }
  size_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  // The views stay valid while entries are appended, until the list is reset,
  // kept in part or reordered.
  std::string_view GetAt(size_t pos) const {
    return Unpack(m_views[pos >> kViewShift][pos & kViewMask]);
  }
  std::string_view GetHead() const { return GetAt(0); }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, m_count}; }
  // Counts the changes other than appending (reset, kept in part, reordered):
  // where it stands as before, every entry seen then is where it was.
  uint64_t ChangeCount() const { return m_changes; }

  // Keeps the entries whose flag is true, in their order, and every entry
  // beyond the flags (the duplicate check; those came while it ran). The list
  // changes at once. The bytes of the entries let go stay in their blocks
  // until the list is reset.
  void KeepOnly(const std::vector<bool>& keep);
  // Puts the entries at the positions order names first, in that order, and
  // every entry beyond order's size after them in their order (the sort; those
  // came while it ran), and forgets the cached length. order names each of the
  // positions 0 to its size - 1 once. With a front end the new order is built
  // apart, its pump taken every chunk, and takes the list's place at once.
  void Reorder(const std::vector<size_t>& order, FrontEnd* ui = nullptr);

  // Removes every entry and forgets the cached length. The list is empty at
  // once; with a front end, its smaller blocks are then freed one by one with
  // its pump in between, and the full-sized ones aside (ReleaseSpare), so that
  // a list of millions does not freeze the windows.
  void Reset(FrontEnd* ui = nullptr);
  // The same, but the full-sized blocks and the chunks of views are kept for
  // the entries appended next, until ReleaseSpare: a new search fills memory
  // whose pages are in place already.
  void ResetKeepingMemory(FrontEnd* ui = nullptr);
  // Frees what ResetKeepingMemory kept and no entry took, and what the helpers
  // touched ahead, on a thread of its own (platform/free_aside.h): the list
  // goes on at once.
  void ReleaseSpare();

  // The cached length of the longest entry in bytes, computed when not known yet.
  std::ptrdiff_t GetMaxLength();
  // Raises the cached length to every entry's; -1 for an empty list after Reset.
  // The longest length is kept as entries come, so this walks no entry.
  std::ptrdiff_t ComputeMaxLength();

 private:
  // A view packs the block's index, the offset in it and the length; an entry
  // of kLongLength bytes or more has a block of its own, and its view the
  // length kLongLength, which stands for the block's size.
  using View = uint64_t;
  static constexpr unsigned kLengthBits = 20;
  static constexpr unsigned kOffsetBits = 21;  // a shared block holds at most kMaxBlockBytes
  static constexpr View kLengthMask = (View{1} << kLengthBits) - 1;
  static constexpr View kOffsetMask = (View{1} << kOffsetBits) - 1;
  static constexpr size_t kLongLength = kLengthMask;
  static constexpr size_t kMostBlocks = size_t{1} << (64 - kLengthBits - kOffsetBits);
  static_assert(kMaxBlockBytes - 1 <= kOffsetMask);
  // 256 Ki views (2 MiB) a chunk.
  static constexpr unsigned kViewShift = 18;
  static constexpr size_t kViewsPerChunk = size_t{1} << kViewShift;
  static constexpr size_t kViewMask = kViewsPerChunk - 1;

  struct Block {
    PageArray<char> bytes;
    size_t size = 0;
  };
  using ViewChunk = PageArray<View>;

  // Whether a nonempty entry of size bytes, not long, fits the last block and
  // the last chunk of views.
  bool FitsLast(size_t size) const {
    return size - 1 < kLongLength - 1 && (m_count & kViewMask) != 0 && !m_blocks.empty() &&
           m_blocks.back().size - m_blockUsed >= size;
  }
  // Gives such an entry its place at the end of the last block and its view.
  void AddToLast(size_t size) {
    m_views.back()[m_count & kViewMask] = Pack(m_blocks.size() - 1, m_blockUsed, size);
    m_blockUsed += size;
    ++m_count;
    RaiseLongest(size);
  }
  // The entry's length in bytes.
  size_t Length(View view) const {
    const size_t length = view & kLengthMask;
    return length == kLongLength ? m_blocks[view >> (kLengthBits + kOffsetBits)].size : length;
  }
  void RaiseLongest(size_t length) {
    m_longest = std::max(m_longest, static_cast<std::ptrdiff_t>(length));
  }
  std::string_view Unpack(View view) const {
    if ((view & kLengthMask) == 0) return {};
    const Block& block = m_blocks[view >> (kLengthBits + kOffsetBits)];
    return {block.bytes.get() + ((view >> kLengthBits) & kOffsetMask), Length(view)};
  }
  static View Pack(size_t block, size_t offset, size_t length) {
    return (View{block} << (kLengthBits + kOffsetBits)) | (View{offset} << kLengthBits) | length;
  }
  // An entry that needs a new block or a new chunk of views, or is empty or long.
  char* AddTailRoomSlow(size_t size);
  // Room for size more bytes at the end of the last block, or in a new one;
  // view is set to the entry's.
  char* Room(size_t size, View& view);
  void StartBlock(size_t size);
  void AddView(View view);
  // A kept chunk, else one the helper touched (the list is large), else a
  // fresh one.
  ViewChunk NewViewChunk();
  // Starts the helpers that touch the next blocks and chunks, when not running.
  void StartWarmers();
  // Ends the helpers that touch the next blocks and chunks, keeping what they
  // touched as spare.
  void StopWarmers();

  std::vector<ViewChunk> m_views;  // as many chunks as m_count needs
  size_t m_count = 0;
  std::vector<Block> m_blocks;
  size_t m_blockUsed = 0;                           // bytes taken of the last block
  std::vector<Block> m_spareBlocks;                 // of kMaxBlockBytes, kept for reuse
  std::vector<ViewChunk> m_spareViews;              // kept for reuse
  std::unique_ptr<PageWarmer<char>> m_blockWarmer;  // while the list is large
  std::unique_ptr<PageWarmer<View>> m_viewWarmer;
  std::ptrdiff_t m_maxLength = -1;  // cached for the view: raised only when computed
  // The longest entry's length: every way of appending raises it (RaiseLongest).
  std::ptrdiff_t m_longest = -1;
  uint64_t m_changes = 0;
};
