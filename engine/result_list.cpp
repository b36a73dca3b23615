#include "engine/result_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/front_end.h"

namespace {

// The first block of a list; each next one is twice the last, up to the most.
constexpr size_t kFirstBlockBytes = 4096;

}  // namespace

char* CResultList::Room(size_t size) {
  if (m_blocks.empty() || m_blockSize - m_blockUsed < size) {
    const size_t grown = std::min(std::max(2 * m_blockSize, kFirstBlockBytes), kMaxBlockBytes);
    m_blockSize = std::max(grown, size);
    // Not cleared first: every byte is written before it is read.
    m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
    m_blockUsed = 0;
  }
  char* room = m_blocks.back().get() + m_blockUsed;
  m_blockUsed += size;
  return room;
}

void CResultList::AddTail(std::string_view text) {
  if (text.empty()) {
    m_entries.emplace_back("", 0);
    return;
  }
  // Bytes once written never move, so text may be one of this list's entries.
  char* room = Room(text.size());
  std::memcpy(room, text.data(), text.size());
  m_entries.emplace_back(room, text.size());
}

void CResultList::KeepOnly(const std::vector<bool>& keep) {
  size_t kept = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (i >= keep.size() || keep[i]) m_entries[kept++] = m_entries[i];
  }
  m_entries.resize(kept);
}

void CResultList::Reorder(const std::vector<size_t>& order) {
  std::vector<std::string_view> entries;
  entries.reserve(m_entries.size());
  for (size_t pos : order) entries.push_back(m_entries[pos]);
  entries.insert(entries.end(), m_entries.begin() + static_cast<std::ptrdiff_t>(order.size()),
                 m_entries.end());
  m_entries = std::move(entries);
  m_maxLength = -1;
}

void CResultList::Reset(FrontEnd* ui) {
  std::vector<std::unique_ptr<char[]>> blocks = std::exchange(m_blocks, {});
  m_entries = {};
  m_blockUsed = 0;
  m_blockSize = 0;
  m_maxLength = -1;
  // From here on only the local blocks are touched: what a pump runs sees this
  // list empty and may fill it anew.
  while (!blocks.empty()) {
    blocks.pop_back();
    if (ui != nullptr) ui->PumpOneMessage();
  }
}

int CResultList::GetMaxLength() {
  if (m_maxLength == -1) ComputeMaxLength();
  return m_maxLength;
}

int CResultList::ComputeMaxLength() {
  for (std::string_view entry : m_entries) {
    m_maxLength = std::max(m_maxLength, static_cast<int>(entry.size()));
  }
  return m_maxLength;
}
