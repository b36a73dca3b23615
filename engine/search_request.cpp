/*
 * Gathers one search's settings into a single SearchRequest value, testing the on/off keys for
 * exactly 1 and reducing each keyword's three match keys to one match type.
 */
#include "engine/search_request.h"

#include "engine/settings_names.h"
#include "platform/number_text.h"
#include "platform/profile_file.h"
#include "rules/char_class.h"

// The first key equal to 1 decides: 0, 1, 1 gives kMatchForward, while 2, 0, 0 gives kMatchPlain.
int MatchTypeFromKeys(int wordKey, int forwardKey, int backKey) {
  if (wordKey == 1) return kMatchWholeWord;
  if (forwardKey == 1) return kMatchForward;
  if (backKey == 1) return kMatchBackward;
  return kMatchPlain;
}

SearchRequest ReadSearchRequest(ProfileFile& settings) {
  // Any stored number but 1, such as 2 or -1, reads as off.
  const auto on = [&](std::string_view section, std::string_view key, int def) {
    return settings.GetInt(section, key, def) == 1;
  };
  SearchRequest r;
  r.keyword1 = settings.GetString(section::kKeyword, "Keyword1");
  r.keyword2 = settings.GetString(section::kKeyword, "Keyword2");
  r.keyword1IsWord = on(section::kOption, "Kw1Word", 1);
  r.keyword2IsWord = on(section::kOption, "Kw2Word", 1);
  r.notSearch = on(section::kKeyword, "NotSearch", 0);
  r.orSearch = on(section::kKeyword, "OrSearch", 0);
  r.ignoreCase = on(section::kOptions, "IgnoreCase", 0);
  // Not the "Kw1Word" read above: that one, in the other section, tells a word from a group name.
  r.wholeWord1 = on(section::kOptions, "KW1Word", 0);
  r.forward1 = on(section::kOptions, "KW1Forward", 0);
  // The two bools convert to 1 or 0, which suits the tests for 1; both may be true while whole
  // word alone sets the type.
  r.matchType1 =
      MatchTypeFromKeys(r.wholeWord1, r.forward1, settings.GetInt(section::kOptions, "KW1Back", 0));
  r.matchType2 = MatchTypeFromKeys(settings.GetInt(section::kOptions, "KW2Word", 0),
                                   settings.GetInt(section::kOptions, "KW2Forward", 0),
                                   settings.GetInt(section::kOptions, "KW2Back", 0));
  r.indexSearch = on(section::kOptions, "Index", 0);
  r.skipTranslation = on(section::kOption, "Entry", 0);
  r.noExamples = on(section::kOption, "Example", 0);
  r.tagForm = on(section::kOptions, "TagForm", 0);
  // The default is text as well, so it passes through the same parse.
  r.hitsPerRefresh = ParseDecimal(settings.GetString(section::kOptions, "Hits", "20"));
  r.mode = settings.GetInt(section::kOptions, "Mode", 0);
  r.threads = settings.GetInt(section::kOptions, "Threads", 0);
  r.indexDir = settings.GetString(section::kIndex, "Dir", "");
  return r;
}
