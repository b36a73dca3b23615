// The text scan of one file written as plainly as it can be: the whole file in
// memory, read in text mode, then piece by piece with every rule applied to
// every piece. The fast scanner must give exactly its entries.
#pragma once

#include <string>
#include <string_view>

#include "engine/text_scanner.h"

// The file's bytes as text-mode reading delivers them: cut at the first 0x1A,
// each CR LF pair turned into one line feed.
std::string TextModeBytes(std::string_view raw);

void ReferenceScanTextFile(const std::string& path, const ScanParams& params, ResultSink& sink);
