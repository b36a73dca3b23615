// The results document as a sink: found lines become entries of its result
// list, the views refresh every N hits, the title names the file being
// scanned, and problems become the program's messages.
#pragma once

#include <string>
#include <string_view>

#include "engine/dictionary_search.h"
#include "engine/parallel_scan.h"
#include "platform/encoding_sniff.h"

class CNarudicDoc;

// The status-bar notice for a dictionary file that is not code page 932 text
// (UTF-8): it names the file, what it reads as and the command that converts it.
std::string ForeignEncodingNotice(std::string_view cp932Path, TextEncoding encoding);

// A text scan on several threads has the workers form the plain entries
// (text and CR LF), and the list takes a chunk's entries with one copy for
// each stretch up to a refresh point.
class DocumentSink : public SearchSink, public EntryRenderer {
 public:
  // A text scan refreshes every hitsPerRefresh hits; an index search only
  // appends, and refreshes the views at every change of file. Both honour Stop.
  enum class Kind { kScan, kIndex };

  DocumentSink(CNarudicDoc& doc, Kind kind, int hitsPerRefresh = 20);

  bool Entry(const FoundLine& line) override;
  void FileBegins(std::string_view path) override;
  bool KeepGoing() override;
  void Problem(SearchProblem problem) override;
  void IndexSearchBegins() override;
  void IndexOutOfDate(const StaleIndexFile& file) override;
  bool FileDone() override;
  EntryRenderer* Renderer() override;
  void Render(std::string_view text, std::string& out) const override;
  bool RenderedEntries(const RenderedChunk& chunk) override;

 private:
  // After entries came: refreshes at every hitsPerRefresh-th; false when Stop
  // was pressed at it.
  bool Counted(size_t entries);
  // Whether Stop was pressed; the views then show everything found so far.
  bool Stopped();
  // Asks the front end to bring the views up to date.
  void UpdateViews();
  // A file in another encoding gives garbage and no hits: the first time a
  // file begins in this run of the program its first block is looked at, and
  // the status bar says so. The search goes on either way.
  void CheckEncoding(std::string_view path);

  CNarudicDoc& m_doc;
  Kind m_kind;
  int m_hitsPerRefresh;
  int m_untilRefresh;  // entries until the next refresh
};
