/*
 * Decides what one item of a parenthesised group is by looking it up in two constant tables, parts
 * of speech first, and then by testing for the shape of a language mark. Nothing is trimmed or
 * case-folded, so the caller has to split a group at its commas and pass the bare item. Whether a
 * mark makes a derived entry is a separate question with its own short list.
 */
#include "import/edict_tags.h"

#include <algorithm>
#include <array>

namespace {

// Sorted by byte value (capitals first), for binary search.
constexpr std::array kPartsOfSpeech = std::to_array<std::string_view>({
    "adj",    "adj-f",     "adj-i",  "adj-ix", "adj-kari", "adj-ku", "adj-na", "adj-nari", "adj-no",
    "adj-pn", "adj-shiku", "adj-t",  "adv",    "adv-n",    "adv-to", "aux",    "aux-adj",  "aux-v",
    "conj",   "cop",       "cop-da", "ctr",    "exp",      "int",    "iv",     "n",        "n-adv",
    "n-pr",   "n-pref",    "n-suf",  "n-t",    "num",      "pn",     "pref",   "prt",      "suf",
    "unc",    "v-unspec",  "v1",     "v1-s",   "v2a-s",    "v4b",    "v4g",    "v4h",      "v4k",
    "v4m",    "v4n",       "v4r",    "v4s",    "v4t",      "v5",     "v5aru",  "v5b",      "v5g",
    "v5k",    "v5k-s",     "v5m",    "v5n",    "v5r",      "v5r-i",  "v5s",    "v5t",      "v5u",
    "v5u-s",  "v5uru",     "v5z",    "vi",     "vk",       "vn",     "vr",     "vs",       "vs-c",
    "vs-i",   "vs-s",      "vt",     "vz",
});

// Case tells marks apart here: "eK" and "ek", or "P" and "p", are separate items, so a new one
// goes in exactly as the input spells it, at its place in byte order. '-' sorts before the
// letters, which puts "m-sl" ahead of "mahj".
constexpr std::array kOtherTags = std::to_array<std::string_view>({
    "Buddh",   "Christn", "MA",       "P",        "Shinto",  "X",
    "abbr",    "agric",   "anat",     "aphorism", "arch",    "archeol",
    "archit",  "art",     "astron",   "ateji",    "audvid",  "aviat",
    "baseb",   "biochem", "biol",     "bot",      "bus",     "c",
    "cards",   "char",    "chem",     "chn",      "cloth",   "col",
    "comp",    "company", "cr",       "creat",    "cryst",   "dated",
    "dei",     "dent",    "derog",    "doc",      "eK",      "ecol",
    "econ",    "ek",      "elec",     "electr",   "embryo",  "engr",
    "ent",     "ev",      "f",        "fam",      "fem",     "fict",
    "film",    "finc",    "fish",     "food",     "form",    "g",
    "gardn",   "genet",   "geogr",    "geol",     "geom",    "gikun",
    "given",   "go",      "golf",     "gramm",    "grmyth",  "group",
    "h",       "hanaf",   "hist",     "hon",      "horse",   "hum",
    "iK",      "id",      "ik",       "io",       "joc",     "kabuki",
    "law",     "leg",     "ling",     "litf",     "logic",   "m",
    "m-sl",    "mahj",    "male",     "male-sl",  "manga",   "mar",
    "math",    "mech",    "med",      "met",      "mil",     "mining",
    "music",   "myth",    "net-sl",   "noh",      "o",       "oK",
    "obj",     "obs",     "obsc",     "ok",       "on-mim",  "organization",
    "ornith",  "oth",     "p",        "paleo",    "pathol",  "person",
    "pharm",   "phil",    "photo",    "physics",  "physiol", "place",
    "poet",    "pol",     "politics", "pr",       "print",   "product",
    "proverb", "psy",     "psyart",   "psych",    "quote",   "rK",
    "rail",    "rare",    "relig",    "rk",       "rommyth", "s",
    "sK",      "sens",    "serv",     "ship",     "shogi",   "sk",
    "ski",     "sl",      "sports",   "st",       "stat",    "station",
    "stockm",  "sumo",    "surname",  "telec",    "tradem",  "tv",
    "u",       "uK",      "uk",       "unclass",  "vidg",    "vulg",
    "wk",      "work",    "yoji",     "zool",
});

// The lookup halves the table, so an item out of order could hide marks that are in the list; a
// table in the wrong order does not compile.
static_assert(std::is_sorted(kPartsOfSpeech.begin(), kPartsOfSpeech.end()));
static_assert(std::is_sorted(kOtherTags.begin(), kOtherTags.end()));

bool Contains(const auto& sorted, std::string_view tag) {
  return std::binary_search(sorted.begin(), sorted.end(), tag);
}

// Dialect and source-language marks carry a colon: "(ksb:)", "(fre:)". With a
// word after the colon ("(ger: Arbeit)") the group is text.
bool IsLanguageTag(std::string_view tag) {
  // The length includes the colon, which leaves two to six letters: "fre:" has four characters and
  // passes, "ger: Arbeit" has eleven and fails. The size test has to come first, because back()
  // needs a non-empty view.
  if (tag.size() < 3 || tag.size() > 7 || tag.back() != ':') return false;
  return std::all_of(tag.begin(), tag.end() - 1, [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

EdictTagKind ClassifyEdictTag(std::string_view tag) {
  if (Contains(kPartsOfSpeech, tag)) return EdictTagKind::kPartOfSpeech;
  if (Contains(kOtherTags, tag) || IsLanguageTag(tag)) return EdictTagKind::kOther;
  // An empty item also ends here: it is in neither table and too short for a language mark.
  return EdictTagKind::kNone;
}

// The kind does not give this answer: "exp" is classified as a part of speech, "id" and "proverb"
// as other marks.
bool IsDerivedTag(std::string_view tag) {
  return tag == "exp" || tag == "id" || tag == "proverb";
}
