// Importing files of the EDICT family (EDICT, EDICT2, ENAMDICT, compdic) as
// dictionary files that the search reads: code page 932, CR LF line ends, the
// lines of dictionary_lines.h. English head entries are sorted by their head
// (letters compared without regard to case, the source order kept among
// equals); Japanese head entries follow in source order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/cp932_substitution.h"
#include "platform/encoding_sniff.h"

struct ImportSource {
  std::string path;                  // the file system's own path
  std::optional<TextEncoding> from;  // nullopt: told from the file's first block
};

struct ImportOptions {
  std::vector<ImportSource> sources;  // read in this order into the same files
  std::string out;                    // the file to write, or with split the folder
  // One file per initial of the head entry: NAME-A.DIC to NAME-Z.DIC for the
  // letters (either case), NAME-JA.DIC for heads that begin with a Japanese
  // character (double-byte or half-width katakana), NAME-ETC.DIC for the rest. All 28 are written,
  // empty ones too, so that no file of an earlier import is left behind.
  bool split = false;
  std::string name;     // NAME; empty: the first source's file name in capitals
  bool strict = false;  // a character without a code page 932 form is an error
};

struct ImportedFile {
  std::string fileName;  // "EDICT-A.DIC", or the out file's own name
  char letter = 0;       // 'A' to 'Z' for a letter file; 0 otherwise
  size_t lines = 0;
};

struct ImportReport {
  std::vector<std::string> encodings;  // per source: "EUC-JP", "UTF-8", "CP932"
  size_t entries = 0;                  // EDICT lines taken apart
  size_t senses = 0;
  size_t headwords = 0;
  size_t englishLines = 0;  // one per sense
  size_t derivedEnglishLines = 0;
  size_t japaneseLines = 0;  // one per headword
  size_t derivedJapaneseLines = 0;
  size_t headerLines = 0;      // the files' header lines, left out
  size_t malformedLines = 0;   // kept as they are, as lines without a mark
  std::string firstMalformed;  // "FILE:LINE" of the first of them
  size_t longLines = 0;        // longer than the 6,117 bytes one read of the scan takes
  SubstitutionCounts substitutions;
  std::string firstSubstitution;  // "FILE:LINE" of the first substituted character
  uint64_t undecodable = 0;       // places that were not text in the file's encoding
  std::string firstUndecodable;   // "FILE:LINE"
  std::string folder;             // where the files went, ending in '/'
  std::string pattern;            // the file pattern that names them all
  std::vector<ImportedFile> files;
};

enum class ImportResult {
  kDone,
  kFailed,   // unreadable input, nothing to import, a file that could not be written
  kRefused,  // strict, and a character had to be substituted: nothing written
  kStopped,  // the progress callback asked to stop: nothing written
};

// Called now and then with the bytes of input read so far and in all; false
// stops the import. It is asked until the files are written, not while they
// are: a stop then would leave the files of a split import from two imports.
using ImportProgress = std::function<bool(uint64_t done, uint64_t total)>;

// Reads every source and writes the dictionary file or files, each replaced
// atomically: an interrupted import leaves each file as it was or whole. error
// says why (UTF-8) unless kDone or kStopped.
ImportResult ImportEdict(const ImportOptions& options, const ImportProgress& progress,
                         ImportReport* report, std::string* error);

// The default NAME for a source path: its file name up to the first dot, in
// capitals, letters, digits, '-' and '_' only ("DICT" when nothing is left).
std::string DefaultImportName(const std::string& path);
// Whether a NAME is usable: letters, digits, '-' and '_', 1 to 32 of them.
bool IsImportName(std::string_view name);
// "NAME-*.DIC", the file pattern of a split import.
std::string SplitPattern(std::string_view name);
