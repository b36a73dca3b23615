/*
 * Converts EDICT sources into one dictionary file or a set split by initial, in code page 932. All
 * inputs are read first; then each is decoded and passed line by line through substitution,
 * parsing and line building into buckets in memory. Files are written only after every source has
 * been converted, so a stop, a refusal or a source without entries leaves existing files as they
 * were. English head entries are sorted within their bucket, and the other lines follow in source
 * order. Errors, counts and the places of first trouble go into the report shared by all steps.
 */
#include "import/edict_import.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "import/dictionary_lines.h"
#include "import/edict_entry.h"
#include "import/input_decoding.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"

namespace {

// The most a read of the scan takes: a longer line is searched in pieces.
constexpr size_t kPieceBytes = 6117;
// Inputs are read whole; EDICT files are tens of megabytes.
constexpr uint64_t kMaxInputBytes = uint64_t{1} << 30;
// Counted in bytes of decoded UTF-8, not of the input.
constexpr uint64_t kProgressStep = 1 << 20;
// Includes the calling thread, which takes buckets as well.
constexpr size_t kWriterThreads = 4;

// Buckets 0 to 25 are the letters A to Z, so these two follow them, and kBuckets must stay one
// above the last.
constexpr size_t kJapaneseBucket = 26;
constexpr size_t kOtherBucket = 27;
constexpr size_t kBuckets = 28;

// An English head entry in its bucket, with the first bytes of its text after
// the mark folded into a number, which orders most pairs of lines without a
// look at the text.
struct SortedLine {
  uint64_t prefix;
  // A position in Bucket::english, not a pointer, because that string moves in memory as it grows.
  size_t offset;
  size_t length;
};

// The lines bound for one output file.
struct Bucket {
  std::string english;  // English head entries, each with its line end
  std::vector<SortedLine> englishLines;
  std::string rest;  // everything else, in source order
  size_t restLines = 0;
};

constexpr unsigned char Fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
}

// What English head entries are ordered by: the text after the mark (every
// English head entry has one).
std::string_view SortText(std::string_view line) {
  // Both marks take two bytes in code page 932. A line shorter than that would make substr throw,
  // so this is for lines from AppendEnglishHeadLine.
  return line.substr(2);
}

uint64_t SortPrefix(std::string_view line) {
  const std::string_view text = SortText(line);
  uint64_t prefix = 0;
  for (size_t i = 0; i < 8; ++i) {
    // The first byte lands highest, so comparing two numbers orders the lines as FoldedLess would
    // by their first eight bytes. "Ab" with its line end gives 0x61620D0A00000000; missing bytes
    // count as 0, which puts the shorter text first.
    prefix = prefix << 8 | (i < text.size() ? Fold(static_cast<unsigned char>(text[i])) : 0);
  }
  return prefix;
}

// Letters compared without regard to case, bytes otherwise (a shorter text
// first); the line end sorts before every character that can follow.
bool FoldedLess(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = Fold(static_cast<unsigned char>(a[i]));
    const auto y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

std::string Location(const std::string& path, size_t line) {
  return path + ":" + std::to_string(line);
}

// Reads a whole input; identity gets its device and inode.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::pair<dev_t, ino_t>* identity,
                   std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  // Asking the open file rather than the path makes the size and identity those of the very file
  // that is read.
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    *error = path + " is not a file";
    return false;
  }
  // Checked before the resize below, so that a huge file is refused before memory is taken for it.
  if (static_cast<uint64_t>(st.st_size) > kMaxInputBytes) {
    std::fclose(f);
    *error = path + " is larger than 1 GB";
    return false;
  }
  *identity = {st.st_dev, st.st_ino};
  bytes->resize(static_cast<size_t>(st.st_size));
  const size_t got = std::fread(bytes->data(), 1, bytes->size(), f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    *error = "cannot read " + path;
    return false;
  }
  // The file may have become shorter since fstat; the zero bytes that resize put at the end must
  // not be taken for text.
  bytes->resize(got);
  return true;
}

// Collects the lines of all sources and then writes them: Convert once per source, in order, then
// Write once. It keeps a reference to the options and a pointer to the report, so both must
// outlive it. The strings for the current line are members so that their memory is reused from
// line to line.
class Importer {
 public:
  Importer(const ImportOptions& options, ImportReport* report)
      : m_options(options), m_report(report), m_buckets(options.split ? kBuckets : 1) {}

  // Converts one decoded source, whose input took sourceBytes of the total;
  // kRefused (with error) when strict refuses, kStopped when progress says so.
  ImportResult Convert(const std::string& path, const DecodedText& text, uint64_t doneBefore,
                       uint64_t sourceBytes, uint64_t total, const ImportProgress& progress,
                       std::string* error) {
    std::string_view rest = text.utf8;
    size_t lineNumber = 0;
    uint64_t nextProgress = kProgressStep;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      // On a last line without a line end, end is npos and substr takes all that is left.
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      ++lineNumber;
      // Must come before the substitution, which would count the carriage return as a control
      // character without a form and write 〓 for it.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!ConvertLine(path, lineNumber, line, error)) return ImportResult::kRefused;
      const uint64_t done = text.utf8.size() - rest.size();
      if (progress && done >= nextProgress) {
        // Progress is given in input bytes, while done counts UTF-8 bytes, so it is scaled. If 4
        // MB of input became 6 MB of text, 3 MB done are reported as 2 MB. The text is not empty
        // inside the loop, so the division is defined.
        if (!progress(doneBefore + done * sourceBytes / text.utf8.size(), total)) {
          return ImportResult::kStopped;
        }
        nextProgress = done + kProgressStep;
      }
    }
    return ImportResult::kDone;
  }

  // The path of a file the import writes that is one of the inputs, or "".
  std::string TargetThatIsAnInput(const std::vector<std::pair<dev_t, ino_t>>& inputs) const {
    for (size_t b = 0; b < m_buckets.size(); ++b) {
      const std::string path = m_report->folder + FileName(b);
      struct stat st;
      // A target that does not exist yet cannot be an input. For the others stat follows symbolic
      // links, and the device and inode also reveal a hard link or another spelling of the path.
      if (stat(path.c_str(), &st) != 0) continue;
      for (const auto& [dev, ino] : inputs) {
        if (st.st_dev == dev && st.st_ino == ino) return path;
      }
    }
    return "";
  }

  // Writes every file; false with error when one could not be written. The
  // files are sorted and written on a few threads, since each replacement
  // waits for the disk twice (the data, then the rename).
  bool Write(std::string* error) {
    // Each bucket has its own slot in both vectors, so the threads need no lock; next hands out
    // each index once.
    std::vector<ImportedFile> files(m_buckets.size());
    std::vector<std::string> errors(m_buckets.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
      for (size_t b; (b = next++) < m_buckets.size();) WriteBucket(b, &files[b], &errors[b]);
    };
    {
      std::vector<std::jthread> workers;
      // The calling thread works too, hence one less: three extra threads for 28 buckets and none
      // for a single file.
      const size_t threads = std::min<size_t>(kWriterThreads, m_buckets.size()) - 1;
      for (size_t t = 0; t < threads; ++t) workers.emplace_back(work);
      work();
    }
    // The block above has ended, which joined the threads, so the slots are complete. The first
    // error in bucket order is reported; files already replaced stay replaced, and the report gets
    // no file list.
    for (const std::string& e : errors) {
      if (!e.empty()) {
        *error = e;
        return false;
      }
    }
    m_report->files = std::move(files);
    return true;
  }

 private:
  void WriteBucket(size_t b, ImportedFile* file, std::string* error) {
    Bucket& bucket = m_buckets[b];
    const std::string_view english = bucket.english;
    // Stable, so that entries with equal text keep the order of the sources.
    std::stable_sort(bucket.englishLines.begin(), bucket.englishLines.end(),
                     [&](const SortedLine& x, const SortedLine& y) {
                       if (x.prefix != y.prefix) return x.prefix < y.prefix;
                       return FoldedLess(SortText(english.substr(x.offset, x.length)),
                                         SortText(english.substr(y.offset, y.length)));
                     });
    std::string data;
    data.reserve(bucket.english.size() + bucket.rest.size());
    for (const SortedLine& line : bucket.englishLines) {
      data.append(english.substr(line.offset, line.length));
    }
    data.append(bucket.rest);
    file->fileName = FileName(b);
    // Zero marks a file that belongs to no letter: the Japanese one, the one for the rest, or the
    // single file.
    file->letter = m_options.split && b < 26 ? static_cast<char>('A' + b) : 0;
    file->lines = bucket.englishLines.size() + bucket.restLines;
    const std::string path = m_report->folder + file->fileName;
    std::string why;
    if (!WriteFileAtomically(path, data, &why)) *error = "cannot write " + path + ": " + why;
    // Frees the bucket's memory while others are still being written. The view english is invalid
    // from here on, and a second Write would find the buckets empty.
    bucket = Bucket();
  }

  std::string FileName(size_t bucket) const {
    if (!m_options.split) {
      // The counterpart of PrepareFolder, which keeps the part up to the slash: for a/b.dic the
      // folder is "a/" and the name "b.dic", which together give the path back.
      const size_t slash = m_options.out.rfind('/');
      return slash == std::string::npos ? m_options.out : m_options.out.substr(slash + 1);
    }
    const std::string stem = m_options.name + "-";
    if (bucket == kJapaneseBucket) return stem + "JA.DIC";
    if (bucket == kOtherBucket) return stem + "ETC.DIC";
    return stem + static_cast<char>('A' + bucket) + ".DIC";
  }

  size_t BucketOf(std::string_view cp932Line) const {
    if (!m_options.split) return 0;
    // The head entry's initial: after its mark, if it has one.
    std::string_view text = cp932Line;
    // Both marks start with a lead byte, so without this step each marked line would land in the
    // Japanese bucket. Malformed lines usually have no mark and go by their first character.
    if (text.starts_with("\x81\xA1") || text.starts_with("\x81\x9C")) text.remove_prefix(2);
    if (text.empty()) return kOtherBucket;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (IsLeadByte(c) || (c >= 0xA1 && c <= 0xDF)) return kJapaneseBucket;  // or half-width kana
    return kOtherBucket;
  }

  // Encodes the UTF-8 line in m_line into its bucket.
  void Emit(bool english) {
    m_encoded.clear();
    AppendAsCp932(m_line, m_encoded);
    // Measured before the line end is added.
    if (m_encoded.size() > kPieceBytes) ++m_report->longLines;
    m_encoded += "\r\n";
    Bucket& bucket = m_buckets[BucketOf(m_encoded)];
    if (english) {
      // Recorded before the text is appended, since the offset is the size so far: with 40 bytes
      // already there, the new line starts at 40.
      bucket.englishLines.push_back(
          {SortPrefix(m_encoded), bucket.english.size(), m_encoded.size()});
      bucket.english += m_encoded;
    } else {
      bucket.rest += m_encoded;
      ++bucket.restLines;
    }
  }

  // Puts the line through SubstituteForCp932 into m_source; false when strict
  // refuses a substitution.
  bool Substitute(const std::string& path, size_t lineNumber, std::string_view line,
                  std::string* error) {
    m_source.clear();
    SubstitutionCounts& counts = m_report->substitutions;
    // The counts run over all sources, so a change in the total tells whether this line had a
    // substitution.
    const uint64_t before = counts.Total();
    SubstituteForCp932(line, m_source, counts);
    if (counts.Total() == before) return true;
    if (m_report->firstSubstitution.empty())
      m_report->firstSubstitution = Location(path, lineNumber);
    if (!m_options.strict) return true;
    char code[16];
    // Strict ends the import at the first substitution, so counts.first is a character of this
    // very line.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(counts.first));
    *error = Location(path, lineNumber) + ": " + code +
             " has no Shift-JIS (code page 932) form (--strict)";
    return false;
  }

  bool ConvertLine(const std::string& path, size_t lineNumber, std::string_view line,
                   std::string* error) {
    if (!Substitute(path, lineNumber, line, error)) return false;
    // m_entry now holds views into m_source, which must stay untouched until the last line of this
    // entry has been emitted. That is why the lines are built in m_line.
    switch (ParseEdictLine(m_source, &m_entry)) {
      case EdictLineKind::kBlank:
        return true;
      case EdictLineKind::kHeader:
        ++m_report->headerLines;
        return true;
      case EdictLineKind::kMalformed:
        if (m_report->malformedLines++ == 0) {
          m_report->firstMalformed = Location(path, lineNumber);
        }
        // A malformed line is kept as it stands after substitution, and joins the unsorted part of
        // its bucket.
        m_line = m_source;
        Emit(false);
        return true;
      case EdictLineKind::kEntry:
        break;
    }
    ++m_report->entries;
    const auto& headwords = m_entry.Headwords();
    m_report->headwords += headwords.size();
    m_report->senses += m_entry.senses.size();
    // The same test by which AppendJapaneseHeadLine chooses ●, so a change to one needs the other
    // to keep the count right.
    const bool allDerived = std::all_of(m_entry.senses.begin(), m_entry.senses.end(),
                                        [](const EdictSense& s) { return s.Derived(); });
    for (size_t h = 0; h < headwords.size(); ++h) {
      // The line builders append, so the line before has to be cleared.
      m_line.clear();
      AppendJapaneseHeadLine(m_entry, h, m_line);
      Emit(false);
    }
    m_report->japaneseLines += headwords.size();
    m_report->derivedJapaneseLines += allDerived ? headwords.size() : 0;
    for (size_t s = 0; s < m_entry.senses.size(); ++s) {
      m_line.clear();
      AppendEnglishHeadLine(m_entry, s, m_line);
      Emit(true);
      m_report->derivedEnglishLines += m_entry.senses[s].Derived();
    }
    m_report->englishLines += m_entry.senses.size();
    return true;
  }

  const ImportOptions& m_options;
  ImportReport* m_report;
  std::vector<Bucket> m_buckets;
  EdictEntry m_entry;
  std::string m_source;  // the input line, substituted
  std::string m_line;
  std::string m_encoded;
};

// The folder the files go to, ending in '/', made when a split import needs it.
bool PrepareFolder(const ImportOptions& options, std::string* folder, std::string* error) {
  if (!options.split) {
    // For a single file the folder is not made here; without a slash it stays empty and the path
    // is relative to the current directory.
    const size_t slash = options.out.rfind('/');
    *folder = slash == std::string::npos ? "" : options.out.substr(0, slash + 1);
    return true;
  }
  *folder = options.out.ends_with('/') ? options.out : options.out + "/";
  // Makes just the last part of the path. EEXIST is also what an ordinary file of that name gives,
  // so the check below decides whether it is a folder.
  if (mkdir(options.out.c_str(), 0755) != 0 && errno != EEXIST) {
    *error = "cannot make the folder " + options.out + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (stat(options.out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = options.out + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace

ImportResult ImportEdict(const ImportOptions& options, const ImportProgress& progress,
                         ImportReport* report, std::string* error) {
  *report = ImportReport();
  // A copy, since the name may be filled in below. The importer refers to it, so it has to be
  // declared before the importer.
  ImportOptions o = options;
  if (o.name.empty() && !o.sources.empty()) o.name = DefaultImportName(o.sources[0].path);
  if (o.split && !IsImportName(o.name)) {
    *error = "unusable name for the files: " + o.name;
    return ImportResult::kFailed;
  }
  if (o.out.empty() || (!o.split && o.out.ends_with('/'))) {
    *error = "no file to write";
    return ImportResult::kFailed;
  }

  std::vector<std::string> inputs(o.sources.size());
  std::vector<uint64_t> sizes(o.sources.size());
  std::vector<std::pair<dev_t, ino_t>> identities(o.sources.size());
  uint64_t total = 0;
  // Reading and decoding a large source take a while too: a stop is seen
  // after each.
  const auto keepGoing = [&progress](uint64_t done, uint64_t all) {
    return !progress || progress(done, all);
  };
  // All sources are read before any is converted, so that the total is final when real progress
  // begins and each identity is known for the check on targets.
  for (size_t i = 0; i < o.sources.size(); ++i) {
    if (!ReadWholeFile(o.sources[i].path, &inputs[i], &identities[i], error)) {
      return ImportResult::kFailed;
    }
    sizes[i] = inputs[i].size();
    total += sizes[i];
    if (!keepGoing(0, total)) return ImportResult::kStopped;
  }

  Importer importer(o, report);
  uint64_t done = 0;
  for (size_t i = 0; i < o.sources.size(); ++i) {
    const std::string& path = o.sources[i].path;
    // An encoding given by the caller wins; otherwise the first block of the input decides.
    const TextEncoding from = o.sources[i].from.value_or(
        SniffTextEncoding(std::string_view(inputs[i]).substr(0, kSniffBlockBytes)));
    report->encodings.emplace_back(TextEncodingName(from));
    const DecodedText text = DecodeToUtf8(inputs[i], from);
    // Releases the input's memory before the conversion fills the buckets. The length is needed
    // later and was kept in sizes.
    std::string().swap(inputs[i]);
    if (!keepGoing(done, total)) return ImportResult::kStopped;
    if (text.undecodable > 0) {
      if (report->undecodable == 0) {
        report->firstUndecodable = Location(path, text.firstUndecodableLine);
      }
      report->undecodable += text.undecodable;
      // Without strict the import goes on, and the undecodable places are just counted in the
      // report.
      if (o.strict) {
        *error = Location(path, text.firstUndecodableLine) + ": bytes that are not " +
                 std::string(TextEncodingName(from)) + " text (--strict)";
        return ImportResult::kRefused;
      }
    }
    const uint64_t sourceBytes = sizes[i];
    const ImportResult converted =
        importer.Convert(path, text, done, sourceBytes, total, progress, error);
    if (converted != ImportResult::kDone) return converted;
    done += sourceBytes;
    if (!keepGoing(done, total)) return ImportResult::kStopped;
  }
  // Tested before the folder is made, so input of the wrong kind leaves no trace on disk.
  if (report->entries == 0) {
    *error = "no EDICT entry found (lines of the form: WORD [READING] /gloss/gloss/)";
    return ImportResult::kFailed;
  }
  // This order matters: the check on targets builds its paths from report->folder, and it must
  // pass before Write replaces anything.
  if (!PrepareFolder(o, &report->folder, error)) return ImportResult::kFailed;
  if (const std::string input = importer.TargetThatIsAnInput(identities); !input.empty()) {
    *error = "will not replace " + input + ", which is being imported";
    return ImportResult::kFailed;
  }
  if (!importer.Write(error)) return ImportResult::kFailed;
  // Write has filled report->files by now, and an import that is not split has exactly one bucket,
  // so files[0] exists.
  report->pattern = o.split ? SplitPattern(o.name) : report->files[0].fileName;
  return ImportResult::kDone;
}

std::string DefaultImportName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string_view base = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  // Cuts at the first dot: dir/edict2.utf8.txt gives EDICT2, while a name that starts with a dot
  // leaves nothing and ends as DICT. The result satisfies IsImportName, as it has allowed
  // characters only and a length of 1 to 32.
  base = base.substr(0, base.find('.'));
  std::string name;
  for (char c : base) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') name += c;
  }
  if (name.size() > 32) name.resize(32);
  return name.empty() ? "DICT" : name;
}

bool IsImportName(std::string_view name) {
  // Slashes and dots are excluded, so a name that passes cannot lead the files out of the chosen
  // folder.
  return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

std::string SplitPattern(std::string_view name) {
  // Has to match what FileName builds for a split import: for the name EDICT2 the star covers A to
  // Z, JA and ETC.
  return std::string(name) + "-*.DIC";
}
