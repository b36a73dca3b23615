/*
 * Scans a file by translating it whole, cutting it into pieces and testing each in turn. The sink
 * steers the scan: a false answer from KeepGoing or Entry ends it at once.
 */
#include "support/reference_scanner.h"

#include <cstring>

#include "rules/char_class.h"
#include "rules/result_entry.h"
#include "support/temp_dir.h"

std::string TextModeBytes(std::string_view raw) {
  raw = raw.substr(0, raw.find('\x1a'));
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

void ReferenceScanTextFile(const std::string& path, const ScanParams& params, ResultSink& sink) {
  const std::string text = TextModeBytes(TempDir::Read(path));
  uint32_t lineCounter = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    // Like fgets into a buffer of 6,118 bytes.
    size_t length = 0;
    while (length < kPieceBytes && pos + length < text.size()) {
      if (text[pos + length++] == '\n') break;
    }
    std::string lineBuffer = text.substr(pos, length);
    pos += length;
    // Counts pieces, not lines, so a line longer than kPieceBytes raises it more than once.
    ++lineCounter;
    if (!sink.KeepGoing()) return;
    if (const size_t lf = lineBuffer.find('\n'); lf != std::string::npos) lineBuffer.resize(lf);
    // Cuts at the first zero byte, as C string functions would see the line.
    lineBuffer.resize(std::strlen(lineBuffer.c_str()));
    // Cutting and case folding touch this copy alone; the entry reports lineBuffer as read.
    std::string workCopy = lineBuffer;
    if (params.noExamples && workCopy.compare(0, 2, "* ") == 0) continue;
    if (params.skipTranslation) {
      if (const char* cut = std::strstr(workCopy.c_str(), " : ")) {
        workCopy.resize(static_cast<size_t>(cut - workCopy.c_str()));
      }
    }
    if (params.ignoreCase) FoldAsciiCase(workCopy);
    if (!MatchLine(params, workCopy)) continue;
    if (!sink.Entry(FoundLine{path, lineCounter, lineBuffer, params.tagForm})) return;
  }
}
