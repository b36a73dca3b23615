// EDICT files are untrusted input: lines cut anywhere and bytes changed at
// random never make the parser read outside the line or hand out an entry
// without a sense, a gloss or a headword.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "import/dictionary_lines.h"
#include "import/edict_entry.h"
#include "import/edict_fixture.h"

namespace {

bool Inside(std::string_view part, std::string_view line) {
  return part.data() >= line.data() && part.data() + part.size() <= line.data() + line.size();
}

void CheckEntry(std::string_view line) {
  EdictEntry e;
  if (ParseEdictLine(line, &e) != EdictLineKind::kEntry) return;
  ASSERT_FALSE(e.Headwords().empty()) << line;
  ASSERT_FALSE(e.senses.empty()) << line;
  for (const auto* forms : {&e.kanji, &e.readings}) {
    for (const EdictForm& f : *forms) {
      ASSERT_FALSE(f.text.empty()) << line;
      ASSERT_TRUE(Inside(f.text, line)) << line;
    }
  }
  for (const EdictSense& s : e.senses) {
    ASSERT_FALSE(s.glosses.empty()) << line;
    for (std::string_view g : s.glosses) ASSERT_TRUE(Inside(g, line)) << line;
    for (std::string_view t : s.tags) ASSERT_TRUE(Inside(t, line)) << line;
  }
  std::string out;
  for (size_t i = 0; i < e.senses.size(); ++i) AppendEnglishHeadLine(e, i, out);
  for (size_t i = 0; i < e.Headwords().size(); ++i) AppendJapaneseHeadLine(e, i, out);
}

TEST(EdictEntryFault, CutAndChangedLinesAreTakenApartSafely) {
  std::mt19937 random(20261220);
  const std::string special = "/;()[]{} ,:P\xE3\x80\x80";
  std::string_view rest = kEdictFixture;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string line(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    for (size_t cut = 0; cut <= line.size(); ++cut)
      CheckEntry(std::string_view(line).substr(0, cut));
    for (int round = 0; round < 300; ++round) {
      std::string changed = line;
      for (int k = 0; k < 3 && !changed.empty(); ++k) {
        const size_t at = random() % changed.size();
        changed[at] =
            random() % 2 ? special[random() % special.size()] : static_cast<char>(random() % 256);
      }
      // A copy of exactly its own size, so that a read past its end is seen.
      const std::unique_ptr<char[]> exact(new char[changed.size()]);
      std::copy(changed.begin(), changed.end(), exact.get());
      CheckEntry(std::string_view(exact.get(), changed.size()));
    }
  }
}

}  // namespace
