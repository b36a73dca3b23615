/*
 * Takes one EDICT line apart into forms, senses and marks without copying text. The line is cut at
 * the first " /": the part before it gives headwords and readings, the part after it is read field
 * by field into senses. Parentheses are taken as marks only if each item in them is known, and
 * otherwise stay in the text. All views in the entry point into the parsed line, so that buffer
 * must outlive the entry's use and stay unchanged meanwhile.
 */
#include "import/edict_entry.h"

#include <algorithm>

#include "import/edict_tags.h"

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";                    // 　
constexpr std::string_view kHeaderWord = "\xEF\xBC\x9F\xEF\xBC\x9F\xEF\xBC\x9F";  // ？？？

std::string_view Trim(std::string_view s) {
  // ASCII and ideographic blanks can alternate, so passes repeat until one removes nothing. A
  // blank, an ideographic space and another blank before a word take two passes, and a third ends
  // the loop.
  for (;;) {
    const size_t before = s.size();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
      s.remove_suffix(1);
    }
    if (s.starts_with(kIdeographicSpace)) s.remove_prefix(kIdeographicSpace.size());
    if (s.ends_with(kIdeographicSpace)) s.remove_suffix(kIdeographicSpace.size());
    if (s.size() == before) return s;
  }
}

// Splits at sep outside ASCII parentheses, trimming each piece; empty pieces go.
template <typename F>
void SplitOutsideParentheses(std::string_view s, char sep, F each) {
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    const char c = i < s.size() ? s[i] : sep;
    if (c == '(') ++depth;
    // A stray ")" leaves depth at 0, so that later separators still split.
    if (c == ')' && depth > 0) --depth;
    if (c == sep && depth == 0) {
      const std::string_view piece = Trim(s.substr(start, i - start));
      if (!piece.empty()) each(piece);
      start = i + 1;
    }
  }
}

// True when every comma-separated item of a group is a known mark; the items
// then go to each.
template <typename F>
bool ForEachTag(std::string_view group, F each) {
  if (group.empty()) return false;
  size_t start = 0;
  // The first pass only checks and the second delivers. With a single pass, a group with an
  // unknown item further on would already have put marks into the caller's entry while its text
  // also stayed in the gloss.
  for (size_t i = 0; i <= group.size(); ++i) {
    if (i < group.size() && group[i] != ',') continue;
    if (ClassifyEdictTag(group.substr(start, i - start)) == EdictTagKind::kNone) return false;
    start = i + 1;
  }
  start = 0;
  for (size_t i = 0; i <= group.size(); ++i) {
    if (i < group.size() && group[i] != ',') continue;
    each(group.substr(start, i - start));
    start = i + 1;
  }
  return true;
}

// A headword or reading with its marks in parentheses at its end taken off.
EdictForm ParseForm(std::string_view text, bool reading) {
  EdictForm form;
  while (text.ends_with(')')) {
    const size_t open = text.rfind('(');
    // A text that is nothing but a group in parentheses is kept whole, as taking the group off
    // would leave no headword.
    if (open == std::string_view::npos || open == 0) break;
    // The 2 stands for the two parentheses: for AB(P) the size is 5 and open is 2, which gives one
    // character from index 3, the P.
    const std::string_view group = text.substr(open + 1, text.size() - open - 2);
    std::vector<std::string_view> tags;
    if (ForEachTag(group, [&](std::string_view t) { tags.push_back(t); })) {
      // Groups are taken off from the end backwards, so each goes in front of those found before
      // it and the tags keep the order of the line.
      form.tags.insert(form.tags.begin(), tags.begin(), tags.end());
    } else if (reading && !group.empty() && static_cast<unsigned char>(group[0]) >= 0x80) {
      SplitOutsideParentheses(group, ';',
                              [&](std::string_view k) { form.restrictedTo.push_back(k); });
    } else {
      break;
    }
    text = Trim(text.substr(0, open));
  }
  form.text = text;
  return form;
}

bool IsEntryId(std::string_view field) {
  // A bare "EntL" is not an id and stays a gloss.
  if (!field.starts_with("EntL") || field.size() == 4) return false;
  return std::all_of(field.begin() + 4, field.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

bool IsSenseNumber(std::string_view group) {
  return !group.empty() &&
         std::all_of(group.begin(), group.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The marks and sense number at the start of one gloss field.
struct FieldStart {
  bool numbered = false;
  std::vector<std::string_view> partsOfSpeech;
  std::vector<std::string_view> tags;
  bool common = false;
  std::string_view text;  // the gloss after them
};

void ParseFieldStart(std::string_view field, FieldStart* out) {
  for (;;) {
    field = Trim(field);
    if (field.empty() || (field[0] != '(' && field[0] != '{')) break;
    const char close = field[0] == '(' ? ')' : '}';
    const size_t end = field.find(close);
    if (end == std::string_view::npos) break;
    const std::string_view group = field.substr(1, end - 1);
    // An opening bracket inside means that the close found belongs to an inner group. In "(a (b)
    // c) x" the group would be "a (b", so the whole text is left as gloss.
    if (group.find_first_of("({") != std::string_view::npos) break;
    if (IsSenseNumber(group)) {
      out->numbered = true;
    } else if (!ForEachTag(group, [&](std::string_view t) {
                 if (t == "P") {
                   out->common = true;
                 } else if (ClassifyEdictTag(t) == EdictTagKind::kPartOfSpeech) {
                   out->partsOfSpeech.push_back(t);
                 } else {
                   out->tags.push_back(t);
                 }
               })) {
      // The first group that is neither a number nor known marks begins the gloss and stays in it,
      // along with whatever follows.
      break;
    }
    field.remove_prefix(end + 1);
  }
  out->text = field;
}

bool ParseFields(std::string_view fields, EdictEntry* entry) {
  bool numbered = false;
  EdictSense* sense = nullptr;
  size_t start = 0;
  for (size_t i = 0; i <= fields.size(); ++i) {
    if (i < fields.size() && fields[i] != '/') continue;
    const std::string_view field = Trim(fields.substr(start, i - start));
    start = i + 1;
    if (field.empty()) continue;
    if (field == "(P)") {
      entry->common = true;
      continue;
    }
    if (IsEntryId(field)) {
      entry->id = field;
      continue;
    }
    FieldStart head;
    ParseFieldStart(field, &head);
    entry->common |= head.common;
    // A number opens a sense once the current one has glosses. Marks of part of speech do so too,
    // but only until a number has been seen; after that they join the current sense. For /(n) (1)
    // a/b/(2) c/ the first field opens a sense with a, b joins it, and (2) opens another for c.
    const bool newSense = sense == nullptr || (head.numbered && !sense->glosses.empty()) ||
                          (!numbered && !head.partsOfSpeech.empty() && !sense->glosses.empty());
    numbered |= head.numbered;
    if (newSense) sense = &entry->senses.emplace_back();
    sense->partsOfSpeech.insert(sense->partsOfSpeech.end(), head.partsOfSpeech.begin(),
                                head.partsOfSpeech.end());
    sense->tags.insert(sense->tags.end(), head.tags.begin(), head.tags.end());
    const std::string_view text = Trim(head.text);
    if (!text.empty()) sense->glosses.push_back(text);
  }
  // Only the last sense can lack glosses, since the next one opens only after the current one has
  // some. The pointer sense must not be used after this.
  std::erase_if(entry->senses, [](const EdictSense& s) { return s.glosses.empty(); });
  for (size_t i = 1; i < entry->senses.size(); ++i) {
    // Going forward lets a part of speech pass through several senses: if only the first of three
    // has n, all three end with n.
    if (entry->senses[i].partsOfSpeech.empty()) {
      entry->senses[i].partsOfSpeech = entry->senses[i - 1].partsOfSpeech;
    }
  }
  return !entry->senses.empty();
}

}  // namespace

bool EdictForm::Common() const {
  return std::find(tags.begin(), tags.end(), "P") != tags.end();
}

bool EdictSense::Derived() const {
  return std::any_of(partsOfSpeech.begin(), partsOfSpeech.end(), IsDerivedTag) ||
         std::any_of(tags.begin(), tags.end(), IsDerivedTag);
}

std::vector<std::string_view> EdictEntry::ReadingsOf(const EdictForm& headword) const {
  std::vector<std::string_view> out;
  for (const EdictForm& r : readings) {
    // Suppose reading A is unrestricted and B is restricted to KANJI2: KANJI1 gets A, and KANJI2
    // gets A and B. The comparison works because ParseForm has taken the marks off both texts'
    // ends.
    const auto& only = r.restrictedTo;
    if (only.empty() || std::find(only.begin(), only.end(), headword.text) != only.end()) {
      out.push_back(r.text);
    }
  }
  if (out.empty()) {
    for (const EdictForm& r : readings) out.push_back(r.text);
  }
  return out;
}

void EdictEntry::Clear() {
  // Clearing the vectors keeps their capacity, which helps a caller that parses line after line
  // into one entry.
  kanji.clear();
  readings.clear();
  senses.clear();
  common = false;
  id = {};
}

EdictLineKind ParseEdictLine(std::string_view line, EdictEntry* entry) {
  entry->Clear();
  line = Trim(line);
  if (line.empty()) return EdictLineKind::kBlank;
  const size_t slash = line.find(" /");
  if (slash == std::string_view::npos) return EdictLineKind::kMalformed;
  std::string_view head = Trim(line.substr(0, slash));
  // Trim has already removed the ideographic space that leads the header line, so the bare word is
  // compared.
  if (head == kHeaderWord) return EdictLineKind::kHeader;

  std::string_view readings;
  const size_t bracket = head.find(" [");
  if (bracket != std::string_view::npos && head.ends_with(']')) {
    // The 3 covers the blank and both brackets: for "AB [cd]" the size is 7 and bracket is 2,
    // which gives two characters from index 4.
    readings = Trim(head.substr(bracket + 2, head.size() - bracket - 3));
    head = Trim(head.substr(0, bracket));
  }
  if (readings.empty()) {
    // A kana-only entry: its headwords are its readings.
    SplitOutsideParentheses(
        head, ';', [&](std::string_view f) { entry->readings.push_back(ParseForm(f, false)); });
  } else {
    SplitOutsideParentheses(
        head, ';', [&](std::string_view f) { entry->kanji.push_back(ParseForm(f, false)); });
    SplitOutsideParentheses(
        readings, ';', [&](std::string_view f) { entry->readings.push_back(ParseForm(f, true)); });
  }
  const auto common = [](const EdictForm& f) { return f.Common(); };
  entry->common = std::any_of(entry->kanji.begin(), entry->kanji.end(), common) ||
                  std::any_of(entry->readings.begin(), entry->readings.end(), common);
  std::erase_if(entry->kanji, [](const EdictForm& f) { return f.text.empty(); });
  std::erase_if(entry->readings, [](const EdictForm& f) { return f.text.empty(); });
  // ParseFields can only add to the common flag set above from the forms. When it finds no gloss,
  // the entry is emptied again so that no half-filled one gets out.
  if (entry->readings.empty() || !ParseFields(line.substr(slash + 2), entry)) {
    entry->Clear();
    return EdictLineKind::kMalformed;
  }
  return EdictLineKind::kEntry;
}
