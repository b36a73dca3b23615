// Turning the keywords into the keyword word lists.
#include "engine/keyword_lists.h"
#include "engine/settings_names.h"
#include "engine/word_groups.h"
#include "platform/profile_file.h"
#include "rules/char_class.h"

namespace {

// A group value is split in a buffer of this size, so longer values lose their tail.
constexpr size_t kSplitBufferBytes = 1024;

// Splits at "|" the way strtok does (no empty words), within the buffer.
std::vector<std::string> SplitGroupWords(std::string_view value) {
  return SplitList(value.substr(0, kSplitBufferBytes - 1));
}

}  // namespace

bool ExpandKeywords(const SearchRequest& request, ProfileFile& settings, KeywordLists& lists) {
  lists = {};
  const auto add = [&](const std::string& keyword, bool isWord, std::vector<std::string>& list,
                       std::string* text) {
    if (keyword.empty()) return;
    if (isWord) {
      std::string word = request.ignoreCase ? AnsiLower(keyword) : keyword;
      if (text) *text = word;
      list.push_back(std::move(word));
      return;
    }
    for (std::string& word : SplitGroupWords(settings.GetString(section::kWordGroup, keyword))) {
      list.push_back(request.ignoreCase ? AnsiLower(word) : std::move(word));
    }
  };
  add(request.keyword1, request.keyword1IsWord, lists.words1, &lists.keyword1Text);
  add(request.keyword2, request.keyword2IsWord, request.orSearch ? lists.words1 : lists.words2,
      nullptr);
  return !lists.words1.empty();
}
