// The search itself, the same for every front end: the index attempt for a
// single word, or else the text scan of the file groups in the request's mode.
// What it finds goes to a sink; it knows nothing of documents or terminals.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword_lists.h"
#include "engine/parallel_scan.h"
#include "engine/search_request.h"
#include "index/index_freshness.h"
#include "rules/result_sink.h"

class ProfileFile;

inline constexpr std::string_view kKeywordsFailedMessage = "キーワードの初期化に失敗しました(;_;)";
inline constexpr std::string_view kFileListFailedMessage = "失敗しました(/_;)";

// What the index attempt says when the index is older than a file it names:
// in the desktop program's words, and as the command-line search says it.
std::string IndexOutOfDateMessage(const StaleIndexFile& file);
std::string IndexOutOfDateLine(const StaleIndexFile& file);
// The same for the results view's word lookup, which declines too but has no
// scan to answer instead: the message asks only for the index to be rebuilt.
std::string IndexOutOfDateLookupMessage(const StaleIndexFile& file);

// The progress titles: the title a search began with, and what it is doing.
std::string ScanTitle(std::string_view savedTitle, std::string_view path);
std::string IndexSearchTitle(std::string_view savedTitle);

// A sink that also hears of the steps of the search between its files.
class SearchSink : public ResultSink {
 public:
  // The index attempt is about to search its index file; no text scan follows.
  virtual void IndexSearchBegins() {}
  // The index no longer matches a dictionary file it names (path as its table
  // names it): the index attempt declines, and the text scan answers instead.
  // Said once per search, about the first such file.
  virtual void IndexOutOfDate(const StaleIndexFile& /*file*/) {}
  // A file of a file list is done, whether it opened or not; false: stop.
  virtual bool FileDone() { return true; }
  // A sink that writes its entries out may have the scan's workers render
  // them; the entries of a scan on more than one thread then arrive through
  // it (see parallel_scan.h).
  virtual EntryRenderer* Renderer() { return nullptr; }
};

// What the search decided on its way, for whoever wants to show or test it.
struct SearchWork {
  int mode = 0;                 // the mode scanned in: lowered to 0 for a double-byte keyword
  bool indexAttempted = false;  // the index attempt took the keyword apart
  std::string firstToken;       // the index attempt's first word token of the keyword
  std::optional<std::string> indexSettingsPath;  // set once the index attempt looked for it
};

// Runs one search for a request whose keywords are expanded (words.words1 is
// not empty). With onlyFiles, file group 0 is exactly those files, the other
// groups are empty and the mode is normal. Returns false when it ended early:
// Stop, or a sink that took no more entries.
bool SearchDictionaries(const SearchRequest& request, const KeywordLists& words,
                        ProfileFile& settings, const std::vector<std::string>* onlyFiles,
                        SearchSink& sink, SearchWork& work);

// The file that holds the "FileID" table: the index settings file when there is
// one (kept in cache while its path stays), else the settings file.
ProfileFile& FileIdSource(const std::string& indexSettingsPath, ProfileFile& settings,
                          std::unique_ptr<ProfileFile>& cache);
