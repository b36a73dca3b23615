/*
 * Lays out one parsed EDICT entry as dictionary lines for lookup from either language: the glosses
 * of one sense lead to the entry's forms, or one headword leads to all its senses. Both builders
 * append a mark, the head part, the marks in braces and the cut, then what the head leads to. They
 * add to out without clearing it and write no line end, so both are left to the caller. The index
 * passed in must be below the count of senses or headwords, as neither builder checks it.
 */
#include "import/dictionary_lines.h"

#include <algorithm>

namespace {

constexpr std::string_view kHeadMark = "\xE2\x96\xA0";      // ■
constexpr std::string_view kDerivedMark = "\xE2\x97\x8F";   // ●
constexpr std::string_view kReadingOpen = "\xE3\x80\x90";   // 【
constexpr std::string_view kReadingClose = "\xE3\x80\x91";  // 】
constexpr std::string_view kCut = " : ";
constexpr std::string_view kGuardedCut = " \xEF\xBC\x9A ";  // " ： "

// Head text, with every " : " in it guarded.
void AppendHeadText(std::string_view text, std::string& out) {
  for (size_t at; (at = text.find(kCut)) != std::string_view::npos;) {
    out.append(text.substr(0, at));
    out.append(kGuardedCut);
    text.remove_prefix(at + kCut.size());
  }
  out.append(text);
}

template <typename Range, typename Append>
void Join(const Range& items, std::string_view sep, std::string& out, Append append) {
  bool first = true;
  for (const auto& item : items) {
    if (!first) out.append(sep);
    first = false;
    append(item, out);
  }
}

void AppendPlain(std::string_view text, std::string& out) {
  out.append(text);
}

void AppendTags(std::initializer_list<const std::vector<std::string_view>*> lists, bool common,
                std::string_view before, std::string& out) {
  bool any = common;
  for (const auto* list : lists) any |= !list->empty();
  if (!any) return;
  out.append(before);
  out += '{';
  bool first = true;
  for (const auto* list : lists) {
    for (std::string_view tag : *list) {
      // P is held back here and written once after the loop, so it comes last wherever the source
      // had it: tags P and iK with common set give {iK,P}.
      if (tag == "P") continue;
      if (!first) out += ',';
      first = false;
      out.append(tag);
    }
  }
  if (common) {
    if (!first) out += ',';
    out += 'P';
  }
  out += '}';
}

bool HeadwordCommon(const EdictEntry& entry, const EdictForm& form) {
  if (form.Common()) return true;
  // Plain EDICT marks a common entry with a /(P)/ field only.
  const auto& forms = entry.Headwords();
  // The entry's own mark counts for a headword just when no headword carries one. With
  // KANJI1(P);KANJI2 the second is not common, although entry.common is true.
  const bool anyMarked =
      std::any_of(forms.begin(), forms.end(), [](const EdictForm& f) { return f.Common(); });
  return entry.common && !anyMarked;
}

}  // namespace

void AppendEnglishHeadLine(const EdictEntry& entry, size_t senseIndex, std::string& out) {
  const EdictSense& sense = entry.senses[senseIndex];
  out.append(sense.Derived() ? kDerivedMark : kHeadMark);
  Join(sense.glosses, "; ", out, AppendHeadText);
  AppendTags({&sense.partsOfSpeech, &sense.tags}, entry.common, "  ", out);
  out.append(kCut);
  const auto formText = [](const EdictForm& f, std::string& o) { o.append(f.text); };
  if (entry.kanji.empty()) {
    Join(entry.readings, "; ", out, formText);
    return;
  }
  Join(entry.kanji, "; ", out, formText);
  out.append(kReadingOpen);
  Join(entry.readings, "; ", out, formText);
  out.append(kReadingClose);
}

void AppendJapaneseHeadLine(const EdictEntry& entry, size_t headwordIndex, std::string& out) {
  const EdictForm& headword = entry.Headwords()[headwordIndex];
  // all_of is true for an empty list, so an entry without senses would get ●; ParseEdictLine
  // reports such a line as malformed instead.
  const bool derived = std::all_of(entry.senses.begin(), entry.senses.end(),
                                   [](const EdictSense& s) { return s.Derived(); });
  out.append(derived ? kDerivedMark : kHeadMark);
  AppendHeadText(headword.text, out);
  if (!entry.kanji.empty()) {
    out.append(kReadingOpen);
    Join(entry.ReadingsOf(headword), "; ", out,
         [](std::string_view r, std::string& o) { AppendHeadText(r, o); });
    out.append(kReadingClose);
  }
  AppendTags({&headword.tags}, HeadwordCommon(entry, headword), "  ", out);
  out.append(kCut);
  const bool numbered = entry.senses.size() > 1;
  for (size_t i = 0; i < entry.senses.size(); ++i) {
    const EdictSense& sense = entry.senses[i];
    if (i > 0) out += ' ';
    if (numbered) out.append("(" + std::to_string(i + 1) + ") ");
    // The size shows whether AppendTags wrote anything, so a sense without marks gets no stray
    // blank before its gloss.
    const size_t before = out.size();
    AppendTags({&sense.partsOfSpeech, &sense.tags}, false, "", out);
    if (out.size() > before) out += ' ';
    // Glosses stand after the cut here, so a " : " in them needs no guarding.
    Join(sense.glosses, "; ", out, AppendPlain);
  }
}
