#include "engine/result_list.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/front_end.h"
#include "engine/page_warmer.h"
#include "platform/free_aside.h"

namespace {

// The first block of a list; each next one is twice the last, up to the most.
constexpr size_t kFirstBlockBytes = 4096;
// A list that starts the block before its first full-sized one (it then holds
// some 1 MiB of entries) has helpers touch its next blocks and chunks of
// views, so that the first full-sized ones are ready; this many are kept
// ready (a chunk of views lasts as long as some five blocks).
constexpr size_t kWarmFromBlockBytes = CResultList::kMaxBlockBytes / 2;
constexpr size_t kBlocksAhead = 4;
constexpr size_t kViewChunksAhead = 2;

// Frees the items one by one, taking the front end's events after each.
template <typename Item>
void FreeWithPumps(std::vector<Item>& items, FrontEnd* ui) {
  while (!items.empty()) {
    items.pop_back();
    if (ui != nullptr) ui->PumpOneMessage();
  }
}

}  // namespace

CResultList::CResultList() = default;
CResultList::~CResultList() = default;
CResultList::CResultList(CResultList&&) noexcept = default;
CResultList& CResultList::operator=(CResultList&&) noexcept = default;

void CResultList::StartWarmers() {
  if (!m_blockWarmer) {
    m_blockWarmer = std::make_unique<PageWarmer<char>>(kMaxBlockBytes, kBlocksAhead);
  }
  if (!m_viewWarmer) {
    m_viewWarmer = std::make_unique<PageWarmer<View>>(kViewsPerChunk, kViewChunksAhead);
  }
}

void CResultList::StartBlock(size_t size) {
  if (m_blocks.size() == kMostBlocks) throw std::length_error("result list too large");
  // Not cleared first: every byte is written before it is read.
  if (size == kMaxBlockBytes && !m_spareBlocks.empty()) {
    m_blocks.push_back(std::move(m_spareBlocks.back()));
    m_spareBlocks.pop_back();
  } else if (size == kMaxBlockBytes) {
    StartWarmers();
    m_blocks.push_back({m_blockWarmer->Take(), size});
  } else {
    if (size >= kWarmFromBlockBytes) StartWarmers();
    m_blocks.push_back({HeapArray<char>(size), size});
  }
  m_blockUsed = 0;
}

char* CResultList::Room(size_t size, View& view) {
  if (size >= kLongLength) {
    StartBlock(size);
  } else if (m_blocks.empty() || m_blocks.back().size - m_blockUsed < size) {
    const size_t last = m_blocks.empty() ? 0 : m_blocks.back().size;
    // A kept block is taken before a smaller fresh one: its pages are in place.
    const size_t grown = m_spareBlocks.empty()
                             ? std::min(std::max(2 * last, kFirstBlockBytes), kMaxBlockBytes)
                             : kMaxBlockBytes;
    StartBlock(std::max(grown, size));
  }
  const size_t offset = m_blockUsed;
  m_blockUsed += size;
  view = Pack(m_blocks.size() - 1, offset, std::min(size, kLongLength));
  return m_blocks.back().bytes.get() + offset;
}

CResultList::ViewChunk CResultList::NewViewChunk() {
  if (!m_spareViews.empty()) {
    ViewChunk chunk = std::move(m_spareViews.back());
    m_spareViews.pop_back();
    return chunk;
  }
  return m_viewWarmer ? m_viewWarmer->Take() : MapArray<View>(kViewsPerChunk);
}

void CResultList::StopWarmers() {
  if (m_blockWarmer) {
    for (PageArray<char>& bytes : m_blockWarmer->Stop()) {
      m_spareBlocks.push_back({std::move(bytes), kMaxBlockBytes});
    }
    m_blockWarmer.reset();
  }
  if (m_viewWarmer) {
    for (ViewChunk& chunk : m_viewWarmer->Stop()) m_spareViews.push_back(std::move(chunk));
    m_viewWarmer.reset();
  }
}

void CResultList::AddView(View view) {
  if ((m_count & kViewMask) == 0) m_views.push_back(NewViewChunk());
  m_views.back()[m_count & kViewMask] = view;
  ++m_count;
  RaiseLongest(Length(view));
}

char* CResultList::AddTailRoomSlow(size_t size) {
  if (size == 0) {
    AddView(0);
    return nullptr;
  }
  View view = 0;
  char* room = Room(size, view);
  AddView(view);
  return room;
}

void CResultList::AddTail(std::string_view text) {
  // Bytes once written never move, so text may be one of this list's entries.
  char* room = AddTailRoom(text.size());
  if (!text.empty()) std::memcpy(room, text.data(), text.size());
}

void CResultList::KeepOnly(const std::vector<bool>& keep) {
  size_t kept = 0;
  m_longest = -1;
  for (size_t i = 0; i < m_count; ++i) {
    if (i >= keep.size() || keep[i]) {
      const View view = m_views[i >> kViewShift][i & kViewMask];
      m_views[kept >> kViewShift][kept & kViewMask] = view;
      RaiseLongest(Length(view));
      ++kept;
    }
  }
  m_count = kept;
  ++m_changes;
  m_views.resize((kept + kViewMask) >> kViewShift);
}

void CResultList::Reorder(const std::vector<size_t>& order, FrontEnd* ui) {
  std::vector<ViewChunk> views;
  // The list is read, never changed, until the new order takes its place;
  // m_count is read anew at every step, since a pump may append entries,
  // which follow in their order.
  for (size_t pos = 0; pos < m_count; ++pos) {
    if ((pos & kViewMask) == 0) {
      views.push_back(NewViewChunk());
      if (ui != nullptr) ui->PumpOneMessage();
    }
    const size_t from = pos < order.size() ? order[pos] : pos;
    views.back()[pos & kViewMask] = m_views[from >> kViewShift][from & kViewMask];
  }
  std::swap(m_views, views);
  m_maxLength = -1;
  ++m_changes;
  FreeWithPumps(views, ui);
}

void CResultList::Reset(FrontEnd* ui) {
  ResetKeepingMemory(ui);
  ReleaseSpare();
}

void CResultList::ResetKeepingMemory(FrontEnd* ui) {
  std::vector<Block> blocks = std::exchange(m_blocks, {});
  std::vector<ViewChunk> views = std::exchange(m_views, {});
  m_count = 0;
  m_blockUsed = 0;
  m_maxLength = -1;
  m_longest = -1;
  ++m_changes;
  StopWarmers();
  // From here on the list is empty: what a pump runs may fill it anew.
  std::move(views.begin(), views.end(), std::back_inserter(m_spareViews));
  std::vector<Block> others;
  for (Block& block : blocks) {
    (block.size == kMaxBlockBytes ? m_spareBlocks : others).push_back(std::move(block));
  }
  FreeWithPumps(others, ui);
}

void CResultList::ReleaseSpare() {
  // A small list has nothing to let go, and no thread is started for it.
  if (m_spareBlocks.empty() && m_spareViews.empty() && !m_blockWarmer && !m_viewWarmer) return;
  // The helpers stop there too: each may be in the middle of a block.
  FreeAside(std::exchange(m_spareBlocks, {}), std::exchange(m_spareViews, {}),
            std::move(m_blockWarmer), std::move(m_viewWarmer));
}

std::ptrdiff_t CResultList::GetMaxLength() {
  if (m_maxLength == -1) ComputeMaxLength();
  return m_maxLength;
}

std::ptrdiff_t CResultList::ComputeMaxLength() {
  m_maxLength = std::max(m_maxLength, m_longest);
  return m_maxLength;
}
