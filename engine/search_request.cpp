#include "engine/search_request.h"

#include "engine/char_class.h"
#include "engine/narudic_app.h"
#include "engine/settings_names.h"

int MatchTypeFromKeys(int wordKey, int forwardKey, int backKey) {
  if (wordKey == 1) return kMatchWholeWord;
  if (forwardKey == 1) return kMatchForward;
  if (backKey == 1) return kMatchBackward;
  return kMatchPlain;
}

SearchRequest ReadSearchRequest(CNarudicApp& app) {
  SearchRequest r;
  r.keyword1IsWord = app.GetProfileInt(section::kOption, "Kw1Word", 1) == 1;
  r.keyword2IsWord = app.GetProfileInt(section::kOption, "Kw2Word", 1) == 1;
  r.keyword1Group = app.GetProfileInt(section::kOption, "KW1Group", 0);
  r.keyword2Group = app.GetProfileInt(section::kOption, "KW2Group", 0);
  r.andSearch = app.GetProfileInt(section::kKeyword, "AndSearch", 1) == 1;
  r.notSearch = app.GetProfileInt(section::kKeyword, "NotSearch", 0) == 1;
  r.orSearch = app.GetProfileInt(section::kKeyword, "OrSearch", 0) == 1;
  r.ignoreCase = app.GetProfileInt(section::kOptions, "IgnoreCase", 0) == 1;
  r.wholeWord1 = app.GetProfileInt(section::kOptions, "KW1Word", 0) == 1;
  r.forward1 = app.GetProfileInt(section::kOptions, "KW1Forward", 0) == 1;
  r.matchType1 = MatchTypeFromKeys(r.wholeWord1, r.forward1,
                                   app.GetProfileInt(section::kOptions, "KW1Back", 0));
  r.matchType2 = MatchTypeFromKeys(app.GetProfileInt(section::kOptions, "KW2Word", 0),
                                   app.GetProfileInt(section::kOptions, "KW2Forward", 0),
                                   app.GetProfileInt(section::kOptions, "KW2Back", 0));
  r.indexSearch = app.GetProfileInt(section::kOptions, "Index", 0) == 1;
  r.skipTranslation = app.GetProfileInt(section::kOption, "Entry", 0) == 1;
  r.noExamples = app.GetProfileInt(section::kOption, "Example", 0) == 1;
  return r;
}
