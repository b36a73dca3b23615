/*
 * Answers a search from the index or by scanning text files, reporting both to the same sink. Run
 * tries the index first when the request allows it and falls back to the scan when TryIndex
 * declines. Both paths share the mode in m_work, which must be settled before ScanFileGroups reads
 * it. The scan then lists and scans one file group at a time, each listing replacing m_files. The
 * free functions form messages and titles, and choose the file that holds the index's file table.
 */
#include "engine/dictionary_search.h"

#include "engine/file_list.h"
#include "engine/parallel_scan.h"
#include "engine/text_scanner.h"
#include "index/index_search.h"
#include "index/word_token.h"
#include "platform/cp932.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"
#include "rules/char_class.h"

namespace {

bool IsSpaceByte(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

unsigned char FirstByte(std::string_view text) {
  // An empty text has only its terminating zero byte.
  return text.empty() ? 0 : static_cast<unsigned char>(text.front());
}

class DictionarySearch {
 public:
  DictionarySearch(const SearchRequest& request, const KeywordLists& words, ProfileFile& settings,
                   const std::vector<std::string>* onlyFiles, SearchSink& sink, SearchWork& work)
      : m_request(request),
        m_words(words),
        m_settings(settings),
        m_onlyFiles(onlyFiles),
        m_sink(sink),
        m_work(work) {}

  bool Run() {
    m_work.mode = m_onlyFiles ? 0 : m_request.mode;
    // TryIndex stands last because it fills m_work and may run the whole search, so the plain
    // conditions must rule it out first. Its true says only that the index was searched; whether
    // that ran to the end is in m_indexCompleted.
    const bool indexed = m_request.indexSearch && m_request.skipTranslation &&
                         m_words.words1.size() == 1 && TryIndex();
    if (indexed) return m_indexCompleted;
    // These modes choose files by the keyword's first byte, which can be half of a double-byte
    // character.
    if ((m_work.mode == 1 || m_work.mode == 2) && HasDoubleByteCharacter(m_words.words1.front())) {
      m_work.mode = 0;
    }
    return ScanFileGroups();
  }

 private:
  // The index attempt; true when it ran an index search.
  bool TryIndex() {
    std::string keyword = m_words.words1.front();
    m_work.indexAttempted = true;
    {
      // Both tokens are taken from the uncut keyword, and firstToken is kept as a copy because
      // keyword may be shortened below. A second token makes it a phrase.
      WordTokenizer tokens(keyword);
      const std::optional<std::string_view> first = tokens.NextWordToken();
      m_work.firstToken = first ? std::string(*first) : std::string();
      m_phrase = first && tokens.NextWordToken();
    }
    // Cuts one space byte at most: "cat " becomes "cat", but with two spaces one stays. A lone
    // space leaves an empty keyword, for which FirstByte gives 0.
    if (!keyword.empty() && IsSpaceByte(keyword.back())) keyword.pop_back();
    if (HasDoubleByteCharacter(keyword)) {
      m_work.mode = 0;
      return false;
    }
    // Recorded before the checks below, so that m_work holds the path even when the index is then
    // declined.
    const std::string indexSettingsPath = FindIndexSettings(m_request.indexDir);
    m_work.indexSettingsPath = indexSettingsPath;
    // Plain substring and backward match are never searched through the index.
    if (!m_request.wholeWord1 && !m_request.forward1) return false;
    // Postings into a file that changed since the index was built point into
    // other lines: the text scan answers this search instead.
    if (!indexSettingsPath.empty()) {
      const std::vector<StaleIndexFile> stale = FindStaleIndexFiles(NativePath(indexSettingsPath));
      if (!stale.empty()) {
        m_sink.IndexOutOfDate(stale.front());
        return false;
      }
    }

    IndexQuery query;
    query.variant.wholeWord = m_request.wholeWord1;
    query.variant.ignoreCase = m_request.ignoreCase;
    // The first case that fits wins: a two-word keyword with words2 given is kWithKeyword2, not
    // kPhrase.
    query.variant.shape = !m_words.words2.empty() ? IndexShape::kWithKeyword2
                          : m_phrase              ? IndexShape::kPhrase
                                                  : IndexShape::kOneWord;
    query.keyword = m_request.ignoreCase ? AnsiLower(keyword) : keyword;
    query.firstToken = m_work.firstToken;
    // Unlike query.keyword, this keeps the typed case and any trailing space.
    query.phrase = m_words.words1.front();
    query.words2 = m_words.words2;
    query.matchType2 = m_request.matchType2;
    query.notSearch = m_request.notSearch;
    query.noExamples = m_request.noExamples;
    query.tagForm = m_request.tagForm;
    query.reading.threads = m_request.threads;  // "Threads" bounds the index's readers too

    // No way back to the text scan from here: even a stopped or refused index search makes
    // TryIndex return true.
    m_sink.IndexSearchBegins();
    // Declared before fileIds so that it is destroyed after it: the table is built on the file
    // this may own.
    std::unique_ptr<ProfileFile> indexSettings;
    FileIdTable fileIds(FileIdSource(indexSettingsPath, m_settings, indexSettings));
    // The file name keeps the keyword's case as typed.
    m_indexCompleted =
        IndexSearch(query, IndexFilePath(m_request.indexDir, FirstByte(keyword)), fileIds, m_sink);
    return true;
  }

  bool ScanFileGroups() {
    const int mode = m_work.mode;
    if (mode == 1 || mode == 2) m_quickKey = m_words.words1.front().substr(0, 1);
    if (mode == 2) {
      ListGroup(3);
      return ScanFileList(3);
    }
    // A false from ScanFileList ends the search at once, so later groups are not even listed. The
    // quick files move only within group 0; the order of the groups stays.
    for (int group = 0; group <= 2; ++group) {
      ListGroup(group);
      if (group == 0 && mode == 1) MoveQuickFilesToFront(m_settings, m_quickKey, m_files, m_pump);
      if (!ScanFileList(group)) return false;
    }
    return true;
  }

  // A failed listing is reported to the sink but does not end the search by itself; ScanFileList
  // still follows.
  void ListGroup(int group) {
    if (m_onlyFiles) {
      m_files = group == 0 ? *m_onlyFiles : std::vector<std::string>();
      return;
    }
    if (!BuildFileList(m_settings, group, m_quickKey, m_files, m_pump)) {
      m_sink.Problem(SearchProblem::kFileListFailed);
    }
  }

  // Scans every file of the file list; false once the search is to stop.
  bool ScanFileList(int group) {
    const ScanParams params = MakeScanParams(group);
    ParallelScanOptions options;
    options.threads = m_request.threads;
    options.renderer = m_sink.Renderer();
    return ScanFilesInOrder(
        m_files, params, m_sink, [this] { return m_sink.FileDone(); }, options);
  }

  // Files given as onlyFiles are listed as group 0, so both group-dependent settings reach them;
  // in group 3, the one mode 2 scans, neither applies.
  ScanParams MakeScanParams(int group) const {
    ScanParams params;
    params.words1 = m_words.words1;
    params.words2 = m_words.words2;
    params.matchType1 = m_request.matchType1;
    params.matchType2 = m_request.matchType2;
    params.notSearch = m_request.notSearch;
    params.ignoreCase = m_request.ignoreCase;
    // Only the dictionaries themselves have head parts and examples to leave out.
    params.skipTranslation = group == 0 && m_request.skipTranslation;
    params.noExamples = group == 0 && m_request.noExamples;
    params.tagForm = m_request.tagForm;
    return params;
  }

  const SearchRequest& m_request;
  const KeywordLists& m_words;
  ProfileFile& m_settings;
  const std::vector<std::string>* m_onlyFiles;
  SearchSink& m_sink;
  SearchWork& m_work;
  bool m_phrase = false;
  bool m_indexCompleted = true;  // the index search was neither stopped nor refused
  std::string m_quickKey;
  std::vector<std::string> m_files;
  // Listing a large folder takes events too; Stop is seen by the scan after it.
  const ListingPump m_pump = [this] { m_sink.KeepGoing(); };
};

}  // namespace

std::string IndexOutOfDateLookupMessage(const StaleIndexFile& file) {
  const std::string path = Cp932ToUtf8(file.path);
  const std::string what = file.why == StaleIndexFile::Why::kGone
                               ? "辞書ファイル " + path + " が見つかりません。"
                               : "辞書ファイル " + path + " はインデックスより新しくなっています。";
  return what + "m(__)m\nwordprobe-index でインデックスを作り直してください。";
}

std::string IndexOutOfDateMessage(const StaleIndexFile& file) {
  return IndexOutOfDateLookupMessage(file) + "\n今回はインデックスを使わずに検索します。";
}

std::string IndexOutOfDateLine(const StaleIndexFile& file) {
  const std::string path = Cp932ToUtf8(file.path);
  const std::string what = file.why == StaleIndexFile::Why::kGone
                               ? path + " is gone since the index was built"
                               : path + " is newer than its index";
  return what + "; searching the text instead (rebuild the index with wordprobe-index)";
}

// Expects the title from before the search: given its own last result, it would add one mark after
// another.
std::string ScanTitle(std::string_view savedTitle, std::string_view path) {
  return std::string(savedTitle) + " <<検索中 " + Cp932ToUtf8(path) + " >>";
}

std::string IndexSearchTitle(std::string_view savedTitle) {
  return std::string(savedTitle) + " <<インデックス検索中>>";
}

bool SearchDictionaries(const SearchRequest& request, const KeywordLists& words,
                        ProfileFile& settings, const std::vector<std::string>* onlyFiles,
                        SearchSink& sink, SearchWork& work) {
  return DictionarySearch(request, words, settings, onlyFiles, sink, work).Run();
}

// The reference returned may point into cache, so it holds only until cache is reset or a call
// with another path replaces the file. Paths are compared in native form, the form the cached file
// was opened with.
ProfileFile& FileIdSource(const std::string& indexSettingsPath, ProfileFile& settings,
                          std::unique_ptr<ProfileFile>& cache) {
  if (indexSettingsPath.empty()) return settings;
  const std::string native = NativePath(indexSettingsPath);
  if (!cache || cache->Path() != native) cache = std::make_unique<ProfileFile>(native);
  return *cache;
}
