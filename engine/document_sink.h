// The results document as a sink: found lines become entries of its result
// list, the views refresh every N hits, the title names the file being
// scanned, and problems become the program's messages.
#pragma once

#include <string>

#include "engine/dictionary_search.h"

class CNarudicDoc;

class DocumentSink : public SearchSink {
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

 private:
  // Whether Stop was pressed; the views then show everything found so far.
  bool Stopped();

  CNarudicDoc& m_doc;
  Kind m_kind;
  int m_hitsPerRefresh;
};
