// The fast text scanner against the plain line-by-line reference scanner on an
// arbitrary dictionary file: any difference in the entries is a failure.
//
// Input: switches 0x1E keyword-1 words 0x1E keyword-2 words 0x1E file bytes.
// Words are separated by 0x1F. Switch byte 0: 1 ignore case, 2 skip translation,
// 4 no examples, 8 tag form, 16 NOT instead of AND; bytes 1 and 2: the match
// types of keyword 1 and 2 (low two bits); byte 3: the size of the blocks the
// scanner reads (0: its usual size), so that every place can meet a block's end.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/text_scanner.h"
#include "fuzz/fuzz_input.h"
#include "platform/cp932.h"
#include "support/recording_sink.h"
#include "support/reference_scanner.h"
#include "support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempDir dir;
  const std::vector<std::string_view> parts = SplitParts(data, size, 4);
  const std::string_view switches = parts[0];

  ScanParams params;
  const unsigned flags = SwitchByte(switches, 0);
  params.ignoreCase = flags & 1;
  params.skipTranslation = flags & 2;
  params.noExamples = flags & 4;
  params.tagForm = flags & 8;
  params.notSearch = flags & 16;
  params.matchType1 = SwitchByte(switches, 1) & 3;
  params.matchType2 = SwitchByte(switches, 2) & 3;
  const size_t blockBytes = SwitchByte(switches, 3);
  params.words1 = SplitWords(parts[1]);
  params.words2 = SplitWords(parts[2]);
  // The keyword lists are lower-cased when they are built for an ignore-case search.
  if (params.ignoreCase) {
    for (std::string& word : params.words1) word = AnsiLower(word);
    for (std::string& word : params.words2) word = AnsiLower(word);
  }

  const std::string path = dir.Write("DICT.TXT", parts[3]);
  RecordingSink fast;
  RecordingSink reference;
  if (blockBytes == 0) {
    ScanTextFile(path, params, fast);
  } else {
    ScanTextFile(path, params, fast, blockBytes);
  }
  ReferenceScanTextFile(path, params, reference);
  FUZZ_CHECK(fast.entries == reference.entries);
  return 0;
}
