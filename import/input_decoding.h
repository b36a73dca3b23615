// Reading an input file of the importer as UTF-8, whatever its encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/encoding_sniff.h"

struct DecodedText {
  std::string utf8;
  uint64_t undecodable = 0;         // places that are not text in the encoding, each written 〓
  size_t firstUndecodableLine = 0;  // the line of the first of them, counted from 1
};

// Decodes bytes in the given encoding. A UTF-8 byte-order mark is left out;
// every byte sequence that the encoding does not define becomes 〓 (U+3013).
DecodedText DecodeToUtf8(std::string_view bytes, TextEncoding from);
