// The results document: the result list of one search and what the search
// left behind (request, keyword word lists), and the operations that fill and
// rework the result list.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document.h"
#include "engine/result_list.h"
#include "engine/search_request.h"

class CNarudicApp;
class ProfileFile;
struct IndexVariant;

// What a search, or a reworking of the results, refuses while another runs.
inline constexpr std::string_view kBusyMessage =
    "現在別のタスクを実行中です。もうしばらくお待ちください。";

class CNarudicDoc : public CDocument {
 public:
  explicit CNarudicDoc(CNarudicApp& app);
  ~CNarudicDoc() override;

  CNarudicApp& App() { return m_app; }
  CResultList& Results() { return m_results; }
  const CResultList& Results() const { return m_results; }

  // One whole search, as the search dialog's OK starts it: reads the request
  // from the settings file, then searches.
  void RunSearch();
  // Fills the keyword word lists from m_request; false when the keyword-1
  // list stays empty.
  bool ExpandKeywords();
  // Regroups the result list by kind of line and sets the sorted flag.
  void GroupResults();
  // Removes every entry whose key repeats an earlier one.
  void CheckDuplicates();
  // The delete-results command: empties the list, clears the modified and sorted flags.
  void DeleteResults();
  // The results view's word lookup: appends the index hits of one clicked word
  // (whole word, ignore case) behind the entries already listed.
  void LookUpWord(std::string_view word);
  // One index search of the given variant for keyword, with the texts and
  // switches of the last search, appended to the result list.
  void SearchIndex(const IndexVariant& variant, std::string_view keyword,
                   const std::string& indexPath);

  // Writes the entries back to back, replacing the file atomically. On failure
  // the old file stays, error says why, and the document is left unchanged.
  bool SaveResults(const std::string& path, std::string* error);
  // Closing is ignored while a search runs.
  bool CanClose() const;

  // State of the current or last search.
  SearchRequest m_request;
  CResultList m_words1;    // keyword-1 word list
  CResultList m_words2;    // keyword-2 word list
  bool m_tagForm = false;  // the entries carry file path and line number
  int m_mode = 0;          // the mode scanned in: 0 normal, 1 quick, 2 super-quick
  bool m_sorted = false;
  std::string m_savedTitle;
  std::string m_indexSettingsPath;
  std::string m_keyword1Text;
  std::string m_firstToken;  // first word token of the keyword, for phrase index searches
  // When set, file group 0 is exactly these files in this order and the other
  // groups are empty.
  std::optional<std::vector<std::string>> m_explicitFiles;

 private:
  void FinishSearch();
  // Runs work that changes the result list and takes events on its way: the
  // application counts as busy meanwhile (so the document cannot close under
  // it, nor a search or a delete start), and a second such work that one of
  // those events asks for (the sort from the menu during the duplicate check)
  // is refused, since it would change the list under the first.
  void Rework(const std::function<void()>& work);

  CNarudicApp& m_app;
  std::unique_ptr<ProfileFile> m_indexSettings;  // the index settings file last read
  CResultList m_results;
  bool m_reworking = false;
};
