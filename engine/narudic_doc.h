// The results document: one search's request, keyword word lists, file list and
// result list, and the operations that fill and rework the result list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document.h"
#include "engine/result_list.h"
#include "engine/search_request.h"
#include "engine/text_scanner.h"

class CNarudicApp;
class CStringTreeIndex;
class ProfileFile;

class CNarudicDoc : public CDocument {
 public:
  explicit CNarudicDoc(CNarudicApp& app);
  ~CNarudicDoc() override;

  CNarudicApp& App() { return m_app; }
  CResultList& Results() { return m_results; }
  const CResultList& Results() const { return m_results; }
  CStringTreeIndex& Index() { return *m_index; }

  // One whole search, as the search dialog's OK starts it.
  void RunSearch();
  // Fills the keyword word lists and the matching variant; false when the
  // keyword-1 list stays empty.
  bool ExpandKeywords();
  // Replaces the file list by the files of file group 0, 1, 2 or 3 (quick group).
  void BuildFileList(int group);
  // Scans one file for the current search request.
  void ScanFile(int group, const std::string& path);
  // Regroups the result list by kind of line and sets the sorted flag.
  void GroupResults();
  // Removes every entry whose key repeats an earlier one.
  void CheckDuplicates();
  // The delete-results command: empties the list, clears the modified and sorted flags.
  void DeleteResults();
  // A key of the index settings file when there is one, else of the settings file.
  std::string ReadIndexSetting(std::string_view section, std::string_view key);
  // The results view's word lookup: appends the index hits of one clicked word
  // (whole word, ignore case) behind the entries already listed.
  void LookUpWord(std::string_view word);

  // Writes the entries back to back, replacing the file atomically. On failure
  // the old file stays, error says why, and the document is left unchanged.
  bool SaveResults(const std::string& path, std::string* error);
  // Closing is ignored while a search runs.
  bool CanClose() const;

  // State of the current or last search.
  SearchRequest m_request;
  CResultList m_words1;  // keyword-1 word list
  CResultList m_words2;  // keyword-2 word list
  int m_variant = 1;     // matching variant 0 to 5
  std::vector<std::string> m_fileList;
  bool m_tagForm = false;
  int m_hitsPerRefresh = 20;
  int m_mode = 0;  // 0 normal, 1 quick, 2 super-quick
  bool m_sorted = false;
  std::string m_savedTitle;
  std::string m_quickKey;
  std::string m_indexSettingsPath;
  std::string m_keyword1Text;
  std::string m_firstToken;  // first word token of the keyword, for phrase index searches
  // When set, file group 0 is exactly these files in this order and the other
  // groups are empty (the command-line search's --dict).
  std::optional<std::vector<std::string>> m_explicitFiles;

 private:
  bool MakeIndexAttempt();  // true when it ran an index search
  void ScanFileGroups();
  void MoveQuickFilesToFront();
  // Scans every file of the file list; false once Stop was seen.
  bool ScanFileList(int group);
  void FinishSearch();
  ScanParams MakeScanParams(int group) const;
  std::string QuickPattern(std::string_view def);

  CNarudicApp& m_app;
  std::unique_ptr<ProfileFile> m_indexSettings;  // the index settings file last read
  CResultList m_results;
  std::unique_ptr<CStringTreeIndex> m_index;
};
