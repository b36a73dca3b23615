// Index files written field by field, for hand-made and damaged files in tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "index/string_tree_index.h"

class IndexBytes {
 public:
  IndexBytes& U8(uint8_t v) {
    m_bytes.push_back(static_cast<char>(v));
    return *this;
  }
  IndexBytes& U16(uint16_t v) {
    return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8));
  }
  IndexBytes& U32(uint32_t v) {
    return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16));
  }
  IndexBytes& Raw(std::string_view bytes) {
    m_bytes.append(bytes);
    return *this;
  }
  IndexBytes& Posting(const COffset& p) {
    return U32(static_cast<uint32_t>(p.Offset))
        .U32(p.LineNumber)
        .U16(static_cast<uint16_t>(p.FileID))
        .U8(p.Type);
  }
  // A node record up to and including its end mark; the child flags follow.
  IndexBytes& Node(std::string_view word, std::initializer_list<COffset> postings) {
    U8(static_cast<uint8_t>(word.size() + 1))
        .Raw(word)
        .U8(0)
        .U32(static_cast<uint32_t>(postings.size()));
    for (const COffset& p : postings) Posting(p);
    return U32(kPostingsEndMark);
  }
  // A node without children.
  IndexBytes& Leaf(std::string_view word, std::initializer_list<COffset> postings) {
    return Node(word, postings).U8(0).U8(0);
  }
  size_t Size() const { return m_bytes.size(); }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};
