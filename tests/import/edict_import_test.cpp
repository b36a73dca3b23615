/*
 * Runs whole imports of EDICT files in a temporary directory and compares the dictionary files,
 * the report and the error text with what is expected. Most tests build ImportOptions with
 * Options, run them through Import and look at the Imported it returns; the stop test calls
 * ImportEdict itself because it needs the progress callback. The expected lines are kept in UTF-8
 * by the fixture header and turned into file bytes by FileOf. Besides the normal result, the tests
 * hold the import to leaving existing files alone whenever it refuses, fails or is stopped.
 */
#include "import/edict_import.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "import/edict_fixture.h"
#include "platform/cp932.h"
#include "support/iconv_text.h"
#include "support/temp_dir.h"

namespace {

// The expected lines as the dictionary file holds them.
std::string FileOf(const std::vector<std::string>& lines) {
  // Code page 932 with CR LF after each line. An expected line that cannot be converted becomes
  // "?", which shows up as a mismatch in the comparison.
  std::string out;
  for (const std::string& l : lines) out += Utf8ToCp932(l).value_or("?") + "\r\n";
  return out;
}

// The first list is taken by value, so the shared fixture lists stay as they are.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An empty name leaves the import to name split files after the source. Strict is not set here;
// tests that want it switch it on afterwards.
ImportOptions Options(std::vector<ImportSource> sources, std::string out, bool split = false,
                      std::string name = "") {
  ImportOptions o;
  o.sources = std::move(sources);
  o.out = std::move(out);
  o.split = split;
  o.name = std::move(name);
  return o;
}

// What one run hands back, kept together so that a test can look at the report and the error after
// the call.
struct Imported {
  ImportResult result;
  ImportReport report;
  std::string error;
};

// Passes no progress callback, so these runs cannot be stopped.
Imported Import(const ImportOptions& options) {
  Imported i;
  i.result = ImportEdict(options, nullptr, &i.report, &i.error);
  return i;
}

TEST(EdictImport, ImportsTheFixtureFromEachEncoding) {
  TempDir dir;
  // Code page 932 cannot hold ō, Æ and ø: that input carries what the other
  // two become.
  std::string cp932Fixture = kEdictFixture;
  for (auto [from, to] : {std::pair{"ō", "o"}, {"Æ", "〓"}, {"ø", "〓"}}) {
    // Ends because no replacement contains the text it replaces.
    for (size_t at; (at = cp932Fixture.find(from)) != std::string::npos;) {
      cp932Fixture.replace(at, std::string_view(from).size(), to);
    }
  }
  struct Case {
    std::string bytes;
    const char* encoding;
    uint64_t substituted;
  };
  // The 4 are the two ō of Tōkyō and the Æ and ø of Ærø. Each also appears in a Japanese line of
  // the output, but is counted once per occurrence in the source. The second case puts a byte
  // order mark before the text, which must not change the result.
  const std::vector<Case> cases = {
      {kEdictFixture, "UTF-8", 4},
      {"\xEF\xBB\xBF" + kEdictFixture, "UTF-8", 4},
      {FromUtf8(kEdictFixture, "EUC-JP"), "EUC-JP", 4},
      {Utf8ToCp932(cp932Fixture).value_or(""), "CP932", 0},
  };
  const std::string expected = FileOf(Concat(kEnglishLines, kJapaneseLines));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    // A failed conversion of the fixture to code page 932 gives an empty string, which would
    // otherwise look like a fault of the import.
    ASSERT_FALSE(c.bytes.empty());
    const std::string source = dir.Write("edict", c.bytes);
    const Imported i = Import(Options({{source, std::nullopt}}, dir.Path() + "OUT.DIC"));
    ASSERT_EQ(i.result, ImportResult::kDone) << i.error;
    EXPECT_EQ(TempDir::Read(dir.Path() + "OUT.DIC"), expected);
    const ImportReport& r = i.report;
    EXPECT_EQ(r.encodings, std::vector<std::string>{c.encoding});
    // Three different counts: 冷水;お冷 is one entry with two headwords and two senses, so it adds 1,
    // 2 and 2. Each sense gives an English line and each headword a Japanese one.
    EXPECT_EQ(r.entries, 11U);
    EXPECT_EQ(r.headwords, 13U);
    EXPECT_EQ(r.senses, 14U);
    EXPECT_EQ(r.englishLines, 14U);
    // The derived lines are those that begin with ● instead of ■; in the fixture they come from
    // the two entries marked exp.
    EXPECT_EQ(r.derivedEnglishLines, 2U);
    EXPECT_EQ(r.japaneseLines, 13U);
    EXPECT_EQ(r.derivedJapaneseLines, 2U);
    EXPECT_EQ(r.headerLines, 1U);
    EXPECT_EQ(r.malformedLines, 1U);
    // Line numbers count from 1 and include the header and the blank line.
    EXPECT_EQ(r.firstMalformed, source + ":14");
    EXPECT_EQ(r.substitutions.Total(), c.substituted);
    if (c.substituted > 0) {
      EXPECT_EQ(r.substitutions.unaccented, 2U);  // Tōkyō
      EXPECT_EQ(r.substitutions.geta, 2U);        // Ærø
      EXPECT_EQ(r.firstSubstitution, source + ":6");
    }
    EXPECT_EQ(r.undecodable, 0U);
    EXPECT_EQ(r.folder, dir.Path());
    EXPECT_EQ(r.pattern, "OUT.DIC");
    ASSERT_EQ(r.files.size(), 1U);
    // 14 English lines, 13 Japanese ones and the malformed line, which is kept as it stands.
    EXPECT_EQ(r.files[0].lines, 28U);
  }
}

TEST(EdictImport, SplitsByTheInitialOfTheHeadEntry) {
  TempDir dir;
  const std::string source = dir.Write("edict2u.txt", kEdictFixture);
  // With split set, the output path names a folder, which the import creates.
  const Imported i = Import(Options({{source, std::nullopt}}, dir.Path() + "dict", true));
  ASSERT_EQ(i.result, ImportResult::kDone) << i.error;
  EXPECT_EQ(i.report.pattern, "EDICT2U-*.DIC");
  EXPECT_EQ(i.report.folder, dir.Path() + "dict/");
  // One file for each of the 26 letters, then JA and ETC.
  ASSERT_EQ(i.report.files.size(), 28U);
  size_t lines = 0;
  for (const ImportedFile& f : i.report.files) {
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "dict/" + f.fileName)) << f.fileName;
    lines += f.lines;
  }
  // Splitting neither loses nor doubles a line: the sum equals the length of the single file.
  EXPECT_EQ(lines, 28U);
  EXPECT_EQ(i.report.files[0].fileName, "EDICT2U-A.DIC");
  EXPECT_EQ(i.report.files[0].letter, 'A');
  EXPECT_EQ(i.report.files[26].fileName, "EDICT2U-JA.DIC");
  // Zero stands for a file that serves no single letter.
  EXPECT_EQ(i.report.files[26].letter, 0);

  struct Expect {
    const char* file;
    std::vector<std::string> lines;
  };
  // The head entry 〓r〓 begins with a double-byte character, so this English line goes into the JA
  // file, ahead of the Japanese lines. The last of kJapaneseLines is left out because the
  // malformed line begins with t and is filed under T.
  std::vector<std::string> japanese = {"■〓r〓 (an island)  {n} : エーロ島【エーロとう】"};
  japanese.insert(japanese.end(), kJapaneseLines.begin(), kJapaneseLines.end() - 1);
  // The head entry that begins with a parenthesis goes to ETC. Capitals and small letters share a
  // file, so Tokyo stands with "to rely on". A letter without entries still gets its file, an
  // empty one.
  const std::vector<Expect> expects = {
      {"EDICT2U-ETC.DIC", {kEnglishLines[0]}},
      {"EDICT2U-A.DIC", {kEnglishLines[1]}},
      {"EDICT2U-C.DIC", {kEnglishLines[2], kEnglishLines[3]}},
      {"EDICT2U-T.DIC",
       {kEnglishLines[8], kEnglishLines[9], kEnglishLines[10], kEnglishLines[11],
        "this line is not an entry"}},
      {"EDICT2U-Y.DIC", {kEnglishLines[12]}},
      {"EDICT2U-JA.DIC", japanese},
      {"EDICT2U-B.DIC", {}},
  };
  for (const Expect& e : expects) {
    EXPECT_EQ(TempDir::Read(dir.Path() + "dict/" + e.file), FileOf(e.lines)) << e.file;
  }
}

TEST(EdictImport, StrictRefusesASubstitutionAndWritesNothing) {
  TempDir dir;
  const std::string source = dir.Write("edict", kEdictFixture);
  ImportOptions options = Options({{source, std::nullopt}}, dir.Path() + "OUT.DIC");
  options.strict = true;
  // An older dictionary at the output path, to show that a refusal leaves it whole.
  const std::string old = dir.Write("OUT.DIC", "old dictionary\r\n");
  const Imported i = Import(options);
  EXPECT_EQ(i.result, ImportResult::kRefused);
  EXPECT_EQ(i.error, source + ":6: U+014D has no Shift-JIS (code page 932) form (--strict)");
  EXPECT_EQ(TempDir::Read(old), "old dictionary\r\n");

  options.split = true;
  options.out = dir.Path() + "split";
  EXPECT_EQ(Import(options).result, ImportResult::kRefused);
  // Not even the folder for the split files may be left behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "split"));

  // Without the characters that need it, strict imports.
  const std::string plain = dir.Write("plain", "辞書 [じしょ] /(n) dictionary/\n");
  options.sources = {{plain, std::nullopt}};
  const Imported ok = Import(options);
  EXPECT_EQ(ok.result, ImportResult::kDone) << ok.error;
}

TEST(EdictImport, AStopBeforeTheWritingWritesNothing) {
  // Two sources of a few progress steps each: the import is asked after each
  // read, each decoding, every step of the conversion and once before it
  // writes. A stop at any of those leaves the old files and no other file.
  TempDir dir;
  std::string large;
  // About 3 MB, so that the conversion takes several progress steps and the stops below also fall
  // in the middle of it.
  for (int i = 0; large.size() < (3u << 20); ++i) {
    large += "語" + std::to_string(i) + " [ご] /(n) word number " + std::to_string(i) + "/\n";
  }
  const std::string first = dir.Write("first", large);
  const std::string second = dir.Write("second", kEdictFixture);
  const std::string old = dir.Write("out/OUT.DIC", "old dictionary\r\n");
  ImportOptions options =
      Options({{first, std::nullopt}, {second, std::nullopt}}, dir.Path() + "out/OUT.DIC");
  int asked = 0;
  ImportReport report;
  std::string error;
  // A full run that never stops, made only to count how often the import asks.
  ASSERT_EQ(ImportEdict(
                options, [&](uint64_t, uint64_t) { return ++asked, true; }, &report, &error),
            ImportResult::kDone)
      << error;
  ASSERT_GT(asked, 6);
  // The count comes from the single-file run but bounds the split runs too, so a split import must
  // ask at least as often before it writes.
  for (const bool split : {false, true}) {
    options.split = split;
    options.out = dir.Path() + (split ? "split" : "out/OUT.DIC");
    for (int stopAt = 1; stopAt <= asked; ++stopAt) {
      SCOPED_TRACE(stopAt);
      // The counting run replaced this file, so it has to be put back before a stop can be shown
      // to leave it alone.
      dir.Write("out/OUT.DIC", "old dictionary\r\n");
      int calls = 0;
      // Answers true until call number stopAt, which gets false. With stopAt 1 the very first
      // question already stops the import.
      const ImportResult result = ImportEdict(
          options, [&](uint64_t, uint64_t) { return ++calls < stopAt; }, &report, &error);
      EXPECT_EQ(result, ImportResult::kStopped);
      EXPECT_EQ(calls, stopAt);  // asked no more once it said stop
      EXPECT_EQ(TempDir::Read(old), "old dictionary\r\n");
      // The old dictionary is the only thing in the folder, so no half-written or temporary file
      // stays.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() + "out"),
                              std::filesystem::directory_iterator()),
                1);
      EXPECT_FALSE(std::filesystem::exists(dir.Path() + "split"));
    }
  }
}

TEST(EdictImport, BytesThatAreNotTextBecomeGetaAndAreCounted) {
  TempDir dir;
  const std::string source = dir.Write("bad", "猫 [ねこ] /(n) cat/\n犬 [いぬ] /(n) dog\xFF\xFE/\n");
  // The encoding is given, so the two bad bytes cannot sway a detection.
  ImportOptions options = Options({{source, TextEncoding::kUtf8}}, dir.Path() + "OUT.DIC");
  const Imported i = Import(options);
  ASSERT_EQ(i.result, ImportResult::kDone) << i.error;
  EXPECT_EQ(i.report.undecodable, 2U);
  EXPECT_EQ(i.report.firstUndecodable, source + ":2");
  // Each bad byte becomes a geta of its own, 0x81AC in code page 932, and the good text before
  // them stays.
  EXPECT_NE(TempDir::Read(dir.Path() + "OUT.DIC").find("dog\x81\xac\x81\xac"), std::string::npos);

  options.strict = true;
  // The lenient run above wrote this file; without removing it the check at the end would say
  // nothing about the strict run.
  std::filesystem::remove(dir.Path() + "OUT.DIC");
  const Imported strict = Import(options);
  EXPECT_EQ(strict.result, ImportResult::kRefused);
  EXPECT_EQ(strict.error, source + ":2: bytes that are not UTF-8 text (--strict)");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "OUT.DIC"));
}

TEST(EdictImport, AGivenEncodingOverridesTheDetection) {
  TempDir dir;
  const std::string source = dir.Write("edict", FromUtf8("辞書 /(n) dictionary/\n", "EUC-JP"));
  const Imported asEuc = Import(Options({{source, std::nullopt}}, dir.Path() + "A.DIC"));
  ASSERT_EQ(asEuc.result, ImportResult::kDone);
  EXPECT_EQ(asEuc.report.encodings, std::vector<std::string>{"EUC-JP"});
  const Imported asUtf8 = Import(Options({{source, TextEncoding::kUtf8}}, dir.Path() + "B.DIC"));
  // The import still succeeds: the slashes and the gloss are ASCII and read the same in both
  // encodings, so the entry is found although its headword is not readable.
  ASSERT_EQ(asUtf8.result, ImportResult::kDone);
  EXPECT_EQ(asUtf8.report.encodings, std::vector<std::string>{"UTF-8"});
  EXPECT_EQ(asUtf8.report.undecodable, 4U);  // 辞書, byte by byte
}

TEST(EdictImport, SeveralSourcesGoIntoTheSameFiles) {
  TempDir dir;
  const std::string a = dir.Write("a", "猫 [ねこ] /(n) cat/\n");
  const std::string b = dir.Write("b", FromUtf8("犬 [いぬ] /(n) dog/\n", "EUC-JP"));
  const Imported i =
      Import(Options({{a, std::nullopt}, {b, std::nullopt}}, dir.Path() + "OUT.DIC"));
  ASSERT_EQ(i.result, ImportResult::kDone) << i.error;
  // Detection works on each source by itself, and the report lists the encodings in source order.
  EXPECT_EQ(i.report.encodings, (std::vector<std::string>{"UTF-8", "EUC-JP"}));
  // The English lines of both sources come before the Japanese lines of both; the sources are
  // merged, not written one after the other.
  EXPECT_EQ(TempDir::Read(dir.Path() + "OUT.DIC"),
            FileOf({"■cat  {n} : 猫【ねこ】", "■dog  {n} : 犬【いぬ】", "■猫【ねこ】 : {n} cat",
                    "■犬【いぬ】 : {n} dog"}));
}

TEST(EdictImport, FailsClearlyOnWhatItCannotUse) {
  TempDir dir;
  const std::string text = dir.Write("text", "just some words\nand more\n");
  struct Case {
    ImportOptions options;
    std::string error;
  };
  // The text source has no entry in it, yet the cases with no file name or with a bad name report
  // that instead: the output is checked before the content. A path ending in a slash names a
  // folder and so counts as no file.
  std::vector<Case> cases = {
      {Options({{dir.Path() + "missing", std::nullopt}}, dir.Path() + "O.DIC"),
       "cannot open " + dir.Path() + "missing: No such file or directory"},
      {Options({{dir.Path(), std::nullopt}}, dir.Path() + "O.DIC"), dir.Path() + " is not a file"},
      {Options({{text, std::nullopt}}, dir.Path() + "O.DIC"),
       "no EDICT entry found (lines of the form: WORD [READING] /gloss/gloss/)"},
      {Options({{text, std::nullopt}}, ""), "no file to write"},
      {Options({{text, std::nullopt}}, dir.Path() + "sub/"), "no file to write"},
      {Options({{text, std::nullopt}}, dir.Path() + "d", true, "a*b"),
       "unusable name for the files: a*b"},
      {Options({{dir.Write("ok", "猫 [ねこ] /(n) cat/\n"), std::nullopt}},
               dir.Path() + "no/such/O.DIC"),
       "cannot write " + dir.Path() + "no/such/O.DIC: No such file or directory"},
  };
  // Writing over the source would destroy the input, so this is refused although the entry itself
  // is good.
  const std::string self = dir.Write("SELF.DIC", "猫 [ねこ] /(n) cat/\n");
  cases.push_back({Options({{self, std::nullopt}}, self),
                   "will not replace " + self + ", which is being imported"});
  for (const Case& c : cases) {
    const Imported i = Import(c.options);
    EXPECT_EQ(i.result, ImportResult::kFailed) << c.error;
    EXPECT_EQ(i.error, c.error);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "O.DIC"));
  EXPECT_EQ(TempDir::Read(self), "猫 [ねこ] /(n) cat/\n");
}

TEST(EdictImport, NamesFilesAfterTheSource) {
  // The name is made from the last part of the path without its extension, in capitals.
  EXPECT_EQ(DefaultImportName("/usr/share/edict/edict"), "EDICT");
  EXPECT_EQ(DefaultImportName("enamdict.utf8"), "ENAMDICT");
  // The space is dropped, while digits, the hyphen and the underscore stay.
  EXPECT_EQ(DefaultImportName("my dict-2_x.txt"), "MYDICT-2_X");
  // Nothing is left once the part from the dot on is taken off, so a fixed name steps in.
  EXPECT_EQ(DefaultImportName("/tmp/.hidden"), "DICT");
  EXPECT_TRUE(IsImportName("EDICT-2_a"));
  EXPECT_FALSE(IsImportName(""));
  EXPECT_FALSE(IsImportName("a/b"));
  EXPECT_FALSE(IsImportName("A?"));
  EXPECT_EQ(SplitPattern("EDICT"), "EDICT-*.DIC");
}

}  // namespace
