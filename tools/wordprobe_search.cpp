// wordprobe-search: the text search of WordProbe from the command line, for
// scripting, benchmarks and machines without a display. It runs the same search
// as the desktop program on the same settings file: the search request is read
// from it once and the options change that value for this run only. Nothing is
// written anywhere (no keyword history either), and entries are printed as
// they are found unless they must be sorted or made unique first.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/dictionary_search.h"
#include "engine/keyword_lists.h"
#include "engine/parallel_scan.h"
#include "engine/result_list.h"
#include "engine/result_rework.h"
#include "engine/search_request.h"
#include "engine/settings_names.h"
#include "platform/cp932.h"
#include "platform/dir_listing.h"
#include "platform/encoding_sniff.h"
#include "platform/profile_file.h"
#include "platform/utf8_sequence.h"
#include "tools/input_spool.h"
#include "tools/keyword_highlight.h"
#include "tools/stop_signals.h"
#include "tools/terminal_text.h"
#include "tools/tool_output.h"
#include "wordprobe_version.h"

namespace {

constexpr std::string_view kProgram = "wordprobe-search";
constexpr int kExitFound = 0;
constexpr int kExitNone = 1;
constexpr int kExitError = 2;

constexpr std::string_view kUsage =
    "Usage: wordprobe-search [OPTIONS] KEYWORD1 [KEYWORD2]\n"
    "       wordprobe-search [OPTIONS] KEYWORD1 [KEYWORD2] -- FILE...\n"
    "Searches the registered dictionaries (or the files given with --dict or after\n"
    "\"--\") for the keywords, with the search request of the settings file; each\n"
    "option changes that request for this run only. Nothing is written but the\n"
    "results.\n"
    "\n"
    "  --settings FILE     settings file to read (default: the user's NARUDIC.INI)\n"
    "  --dict PATH         search this file (repeatable, in this order) instead of\n"
    "                      the registered dictionaries, in normal mode; \"-\" is\n"
    "                      standard input\n"
    "  --and, --not, --or  how the two keywords combine\n"
    "  -w, --whole-word    keyword 1 matches whole words only\n"
    "  --forward           keyword 1 matches at the start of a word\n"
    "  --backward          keyword 1 matches at the end of a word\n"
    "  --whole-word2, --forward2, --backward2\n"
    "                      the same for keyword 2 (with none of a keyword's match\n"
    "                      options, the settings file decides; by default every\n"
    "                      occurrence matches)\n"
    "  -i, --ignore-case   letters A-Z match a-z\n"
    "  --group1, --group2  the keyword names a word group of the settings file\n"
    "  --head-only         search only the part of a line before its first \" : \"\n"
    "  --no-examples       pass over example lines (lines beginning with \"* \")\n"
    "  --tag, -n, --line-number\n"
    "                      prefix each entry with its file and line number\n"
    "  --vimgrep           write each entry as PATH:LINE:ENTRY, the form editors\n"
    "                      read as a list of places (vim -q)\n"
    "  --sort              group the entries by kind of line\n"
    "  --unique            remove repeated entries\n"
    "  --mode MODE         normal, quick or super (super-quick)\n"
    "  --index             try the index search first (with --head-only)\n"
    "  --index-dir DIR     folder of the index files\n"
    "  --threads N         scan on N threads (0: one per core, the default)\n"
    "  --raw               write the entries as stored (Shift-JIS, CR LF)\n"
    "  --color[=WHEN]      highlight the keywords: auto (the default: when standard\n"
    "                      output is a terminal and NO_COLOR is not set), always or\n"
    "                      never\n"
    "  -c, --count         write only the number of entries\n"
    "  -l, --files-with-matches\n"
    "                      write only the names of the files with entries\n"
    "  -q, --quiet         write nothing; stop at the first entry\n"
    "  -h, --help, --version\n"
    "\n"
    "The words after \"--\" are dictionary files; when no keyword came before it,\n"
    "they are the keywords up to a second \"--\" (so a keyword may begin with '-').\n"
    "Output is UTF-8 with LF line ends; on a terminal, text between ESC marks shows\n"
    "in reverse video and other control characters as ^X.\n"
    "Exit status: 0 entries found, 1 none found, 2 error, 130 stopped by Ctrl-C,\n"
    "141 the reader of the output went away.\n";

enum MatchBits { kWholeWord = 1, kForward = 2, kBackward = 4 };
enum class Combination { And, Not, Or };
enum class ColorWhen { Auto, Always, Never };

struct Options {
  std::optional<std::string> settingsPath;  // UTF-8, as typed
  std::vector<std::string> dicts;           // UTF-8, as typed; "-" is standard input
  std::optional<Combination> combination;
  int match1 = 0;  // MatchBits given for keyword 1
  int match2 = 0;
  bool ignoreCase = false;
  bool group1 = false;
  bool group2 = false;
  bool headOnly = false;
  bool noExamples = false;
  bool tag = false;
  bool vimgrep = false;
  bool sort = false;
  bool unique = false;
  bool index = false;
  bool raw = false;
  bool count = false;
  bool listFiles = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
  ColorWhen color = ColorWhen::Auto;
  std::optional<int> mode;
  std::optional<int> threads;
  std::optional<std::string> indexDir;  // UTF-8, as typed
  std::vector<std::string> keywords;    // UTF-8, as typed
};

struct FlagOption {
  std::string_view name;
  char shortName;
  void (*apply)(Options&);
};

const FlagOption kFlagOptions[] = {
    {"and", 0, [](Options& o) { o.combination = Combination::And; }},
    {"not", 0, [](Options& o) { o.combination = Combination::Not; }},
    {"or", 0, [](Options& o) { o.combination = Combination::Or; }},
    {"whole-word", 'w', [](Options& o) { o.match1 |= kWholeWord; }},
    {"forward", 0, [](Options& o) { o.match1 |= kForward; }},
    {"backward", 0, [](Options& o) { o.match1 |= kBackward; }},
    {"whole-word2", 0, [](Options& o) { o.match2 |= kWholeWord; }},
    {"forward2", 0, [](Options& o) { o.match2 |= kForward; }},
    {"backward2", 0, [](Options& o) { o.match2 |= kBackward; }},
    {"ignore-case", 'i', [](Options& o) { o.ignoreCase = true; }},
    {"group1", 0, [](Options& o) { o.group1 = true; }},
    {"group2", 0, [](Options& o) { o.group2 = true; }},
    {"head-only", 0, [](Options& o) { o.headOnly = true; }},
    {"no-examples", 0, [](Options& o) { o.noExamples = true; }},
    {"tag", 0, [](Options& o) { o.tag = true; }},
    {"line-number", 'n', [](Options& o) { o.tag = true; }},
    {"vimgrep", 0, [](Options& o) { o.vimgrep = true; }},
    {"sort", 0, [](Options& o) { o.sort = true; }},
    {"unique", 0, [](Options& o) { o.unique = true; }},
    {"index", 0, [](Options& o) { o.index = true; }},
    {"raw", 0, [](Options& o) { o.raw = true; }},
    {"count", 'c', [](Options& o) { o.count = true; }},
    {"files-with-matches", 'l', [](Options& o) { o.listFiles = true; }},
    {"quiet", 'q', [](Options& o) { o.quiet = true; }},
    {"help", 'h', [](Options& o) { o.help = true; }},
    {"version", 0, [](Options& o) { o.version = true; }},
};

// Returns an error text, empty when the value was taken.
using ApplyValue = std::string (*)(Options&, std::string_view value);

struct ValueOption {
  std::string_view name;
  ApplyValue apply;
};

const ValueOption kValueOptions[] = {
    {"settings",
     [](Options& o, std::string_view v) {
       o.settingsPath = std::string(v);
       return std::string();
     }},
    {"dict",
     [](Options& o, std::string_view v) {
       o.dicts.emplace_back(v);
       return std::string();
     }},
    {"mode",
     [](Options& o, std::string_view v) {
       if (v == "normal") {
         o.mode = 0;
       } else if (v == "quick") {
         o.mode = 1;
       } else if (v == "super") {
         o.mode = 2;
       } else {
         return "unknown mode '" + std::string(v) + "' (normal, quick or super)";
       }
       return std::string();
     }},
    {"index-dir",
     [](Options& o, std::string_view v) {
       o.indexDir = std::string(v);
       return std::string();
     }},
    {"threads",
     [](Options& o, std::string_view v) {
       int n = 0;
       const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
       if (v.empty() || error != std::errc() || end != v.data() + v.size() || n < 0) {
         return "--threads takes a number of threads, 0 or more, not '" + std::string(v) + "'";
       }
       o.threads = n;
       return std::string();
     }},
};

// Options whose value is optional and follows '=' only, so that the next word
// stays a keyword: --color alone is --color=auto.
struct OptionalValueOption {
  std::string_view name;
  std::string_view implied;
  ApplyValue apply;
};

const OptionalValueOption kOptionalValueOptions[] = {
    {"color", "auto",
     [](Options& o, std::string_view v) {
       if (v == "auto") {
         o.color = ColorWhen::Auto;
       } else if (v == "always") {
         o.color = ColorWhen::Always;
       } else if (v == "never") {
         o.color = ColorWhen::Never;
       } else {
         return "unknown --color value '" + std::string(v) + "' (auto, always or never)";
       }
       return std::string();
     }},
};

// Reads one "--name" or "--name=value" option; returns an error text.
std::string ParseLongOption(int argc, char** argv, int& i, Options& o) {
  const std::string_view body = std::string_view(argv[i]).substr(2);
  const size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  const bool hasValue = equals != std::string_view::npos;
  for (const FlagOption& flag : kFlagOptions) {
    if (flag.name != name) continue;
    if (hasValue) return "option --" + std::string(name) + " takes no value";
    flag.apply(o);
    return {};
  }
  for (const ValueOption& option : kValueOptions) {
    if (option.name != name) continue;
    if (hasValue) return option.apply(o, body.substr(equals + 1));
    if (i + 1 >= argc) return "option --" + std::string(name) + " needs a value";
    return option.apply(o, argv[++i]);
  }
  for (const OptionalValueOption& option : kOptionalValueOptions) {
    if (option.name == name)
      return option.apply(o, hasValue ? body.substr(equals + 1) : option.implied);
  }
  return "unknown option '" + std::string(argv[i]) + "'";
}

// Reads the arguments into options; returns an error text, empty on success.
// Before "--" the words that are no options are the keywords. The words after
// it are dictionary files, unless no keyword came before it: then they are
// the keywords, up to a second "--" that the files follow.
std::string ParseArguments(int argc, char** argv, Options& o) {
  bool optionsEnded = false;
  bool filesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (filesOnly) {
      o.dicts.emplace_back(arg);
    } else if (arg == "--") {
      filesOnly = optionsEnded || !o.keywords.empty();
      optionsEnded = true;
    } else if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      o.keywords.emplace_back(arg);
    } else if (arg[1] == '-') {
      if (std::string error = ParseLongOption(argc, argv, i, o); !error.empty()) return error;
    } else {
      for (char c : arg.substr(1)) {
        const FlagOption* found = nullptr;
        for (const FlagOption& flag : kFlagOptions) {
          if (flag.shortName == c) found = &flag;
        }
        if (!found) return "unknown option '-" + std::string(1, c) + "'";
        found->apply(o);
      }
    }
  }
  if (o.help || o.version) return {};
  if (o.keywords.empty()) return "missing KEYWORD1";
  if (o.keywords.size() > 2) {
    return "too many keywords (at most two; dictionary files follow \"--\")";
  }
  return {};
}

// The locale setting that decides how the terminal encodes text, named for a
// user whose arguments did not arrive as UTF-8.
std::string LocaleSetting() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(name);
    if (value && *value) return std::string(name) + "=" + value;
  }
  return "no LC_ALL, LC_CTYPE or LANG (the POSIX locale)";
}

std::string NotUtf8Error(std::string_view what, const std::string& typed) {
  return std::string(what) + " \"" + VisibleUtf8(typed) +
         "\" is not valid UTF-8: the command line is read as UTF-8, and the locale here is " +
         LocaleSetting();
}

// A typed keyword in code page 932, or an error text.
std::string KeywordToCp932(const std::string& utf8, std::string& cp932) {
  if (!IsValidUtf8(utf8)) return NotUtf8Error("the keyword", utf8);
  std::optional<std::string> converted = Utf8ToCp932(utf8);
  if (!converted) {
    return "the keyword \"" + utf8 + "\" cannot be written in Shift-JIS (code page 932)";
  }
  cp932 = std::move(*converted);
  return {};
}

// A typed path as a code page 932 path that names the same file, or an error.
std::string PathToCp932(const std::string& utf8, std::string& cp932) {
  if (!IsValidUtf8(utf8)) return NotUtf8Error("the path", utf8);
  std::optional<std::string> converted = Utf8ToCp932(utf8);
  if (!converted || NativePath(*converted) != utf8) {
    return "the path \"" + utf8 + "\" cannot be written in Shift-JIS (code page 932)";
  }
  cp932 = std::move(*converted);
  return {};
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// The settings file must be a readable regular file; the user's own file may
// be missing (every setting at its default), a file named with --settings may
// not, so that a misspelt name does not search with the defaults. Only looked
// at here: the one read of the file is the search's. Returns an error text.
std::string CheckSettingsFile(const std::string& path, bool named) {
  if (!IsValidUtf8(path)) return NotUtf8Error("the settings file", path);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT && !named) return {};
    return "cannot read the settings file \"" + path + "\": " + ErrnoText(errno);
  }
  if (!S_ISREG(st.st_mode)) return "the settings file \"" + path + "\" is not a regular file";
  if (access(path.c_str(), R_OK) != 0) {
    return "cannot read the settings file \"" + path + "\": " + ErrnoText(errno);
  }
  return {};
}

// A dictionary file given by name or as standard input, as the search opens it.
struct GivenFile {
  std::string scanPath;   // code page 932, as the file list holds it
  std::string shownName;  // code page 932, as entries and messages name it
};

constexpr std::string_view kStandardInputName = "(standard input)";

// A given dictionary must be a readable file, so that a typing mistake does
// not look like a search without hits. Standard input ("-") and pipes (such as
// /dev/stdin or a shell's <(...)) are read once into a temporary file. A file
// given by name is left open in *opened, for its encoding check.
std::string PrepareGivenFile(const std::string& typed, GivenFile& file, int* opened) {
  if (typed == "-") {
    std::string error;
    const std::string spooled = SpoolToTemporaryFile(STDIN_FILENO, &error);
    if (spooled.empty()) return error;
    file = {spooled, std::string(kStandardInputName)};
    return {};
  }
  if (std::string error = PathToCp932(typed, file.shownName); !error.empty()) return error;
  file.scanPath = file.shownName;
  struct stat st {};
  if (stat(typed.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    const int fd = open(typed.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "cannot read \"" + typed + "\": " + ErrnoText(errno);
    std::string error;
    file.scanPath = SpoolToTemporaryFile(fd, &error);
    close(fd);
    return file.scanPath.empty() ? error : std::string();
  }
  const int fd = open(typed.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "cannot read \"" + typed + "\": " + ErrnoText(errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return "\"" + typed + "\" is not a regular file";
  }
  *opened = fd;
  return {};
}

// The encoding checks of the files of the search, each made when its file's
// turn comes (its notice goes before its entries); a given file is checked on
// the descriptor its check before the search opened, which spares an open.
class EncodingChecks {
 public:
  EncodingChecks() = default;
  EncodingChecks(const EncodingChecks&) = delete;
  EncodingChecks& operator=(const EncodingChecks&) = delete;
  ~EncodingChecks() {
    for (const auto& [path, fd] : m_opened) close(fd);
  }

  // A given file, open (fd) or to be opened by its scan path when checked
  // (-1); only the first files are kept open, so that a long list of files
  // leaves the search its descriptors.
  void Add(const std::string& scanPath, int fd) {
    if (fd < 0) return;
    if (m_opened.size() >= kKeptOpen || !m_opened.try_emplace(scanPath, fd).second) close(fd);
  }

  // A file that cannot be opened is taken as code page 932: its scan says why.
  TextEncoding Of(const std::string& scanPath) {
    const auto opened = m_opened.find(scanPath);
    if (opened == m_opened.end()) return SniffFileEncoding(scanPath).value_or(TextEncoding::kCp932);
    const int fd = opened->second;
    m_opened.erase(opened);
    const TextEncoding encoding = SniffFileEncoding(fd);
    close(fd);
    return encoding;
  }

 private:
  static constexpr size_t kKeptOpen = 64;
  std::unordered_map<std::string, int> m_opened;  // scan path → its descriptor
};

// Columns a UTF-8 text takes on a terminal, East Asian wide characters taking two.
int DisplayWidth(char32_t c) {
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                    (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6);
  return wide ? 2 : 1;
}

// The longest start of a UTF-8 text that fits in the given number of columns.
std::string_view FitColumns(std::string_view text, int columns) {
  size_t i = 0;
  int used = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    used += DisplayWidth(c);
    if (used > columns) break;
    i += length;
  }
  return text.substr(0, std::min(i, text.size()));
}

// The one-line progress display on a terminal: what the search is doing, in
// the words of the tool's other messages, naming the file being scanned.
class ProgressLine {
 public:
  explicit ProgressLine(bool shown) : m_enabled(shown) {}
  void Show(std::string_view text) {
    if (!m_enabled) return;
    winsize size{};
    const int columns =
        ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 79;
    // The text names a file, whose name may hold anything.
    const std::string visible = VisibleUtf8(text);
    const std::string_view shown = FitColumns(visible, columns);
    std::fprintf(stderr, "\r\x1b[K%.*s", static_cast<int>(shown.size()), shown.data());
    std::fflush(stderr);
    m_shown = true;
  }
  void Clear() {
    if (!m_shown) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    m_shown = false;
  }

 private:
  bool m_enabled;
  bool m_shown = false;
};

void Say(std::string_view message) {
  SayAs(kProgram, message);
}

int Fail(std::string_view message) {
  Say(message);
  return kExitError;
}

// What the engine reports, in this tool's words.
std::string_view ProblemText(SearchProblem problem) {
  switch (problem) {
    case SearchProblem::kIndexVersion:
      return "the index files are of a version this program does not read; build them again "
             "with wordprobe-index";
    case SearchProblem::kFileListFailed:
      return kFileListFailedText;
  }
  return "the search failed";
}

// Why a keyword gave no word to search for.
std::string NoWordsText(const Options& o) {
  if (o.group1) {
    return "the word group \"" + o.keywords[0] + "\" is not in the settings file or has no words";
  }
  return "KEYWORD1 is empty: there is nothing to search for";
}

// A path as a shell would take it back, for a command to copy.
std::string ShellWord(std::string_view text) {
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_-+./,=:@%") == std::string_view::npos;
  if (plain) return std::string(text);
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

enum class OutputForm {
  kEntry,  // the entry text
  kTag,    // PATH(   LINE) ENTRY, the desktop program's tag form
  kGrep,   // PATH:LINE:ENTRY
};

enum class OutputKind { kEntries, kCount, kFileNames, kNothing };

// Output is written in blocks of this size.
constexpr size_t kFlushBytes = 256 * 1024;

struct OutputStyle {
  OutputKind kind = OutputKind::kEntries;
  OutputForm form = OutputForm::kEntry;
  EntryStyle entry;
  bool highlight = false;
  bool keep = false;  // hold the entries back until the search ends (sort, unique)
};

// Where the entries go: written to standard output as they are found, in large
// blocks; only counted, or only their files named; kept for the end when they
// must be sorted or made unique first. Entries written as found are rendered
// on the scan's workers, and counted ones are rendered as nothing, so that the
// scan holds no text of theirs.
class OutputSink : public SearchSink, public EntryRenderer {
 public:
  OutputSink(OutputStyle style, const KeywordHighlighter& highlighter, ProgressLine& progress,
             const std::vector<GivenFile>& given, EncodingChecks& encodings)
      : m_style(style), m_highlighter(highlighter), m_progress(progress), m_encodings(encodings) {
    for (const GivenFile& file : given) m_shownNames.emplace(file.scanPath, file.shownName);
  }

  bool Entry(const FoundLine& line) override {
    ++m_found;
    if (m_style.kind == OutputKind::kNothing) return false;  // one entry answers the question
    if (m_style.kind == OutputKind::kCount && !m_style.keep) return true;
    const size_t file = FileNumber(line.path);
    if (m_style.kind == OutputKind::kFileNames) {
      if (file == m_lastListed) return true;
      m_lastListed = file;
      AppendFileName(file);
    } else if (m_style.keep) {
      // Kept entries name their file by its number, so that the tag ends at
      // the first ") " whatever the path holds.
      m_kept.AddTail(MakeEntry(FoundLine{std::to_string(file), line.lineNumber, line.text, true}));
      return true;
    } else {
      AppendLine(file, line.lineNumber, line.text);
    }
    return FlushWhenFull();
  }
  EntryRenderer* Renderer() override {
    const bool asFound = m_style.kind == OutputKind::kEntries || m_style.kind == OutputKind::kCount;
    return asFound && !m_style.keep ? this : nullptr;
  }
  void Render(std::string_view text, std::string& out) const override {
    if (m_style.kind == OutputKind::kEntries) AppendText(text, out);
  }
  bool RenderedEntries(const RenderedChunk& chunk) override {
    if (m_style.kind == OutputKind::kCount || m_style.form == OutputForm::kEntry) {
      // The renderings are the output as they stand.
      m_found += chunk.pieces.size();
      m_pending += chunk.bytes;
      return FlushWhenFull();
    }
    // Each entry after its prefix (PATH:LINE: and the like).
    return chunk.ForEach([this](const FoundLine& line, std::string_view rendered) {
      ++m_found;
      AppendPrefix(FileNumber(line.path), line.lineNumber);
      m_pending += rendered;
      return FlushWhenFull();
    });
  }
  void FileBegins(std::string_view path) override {
    const size_t file = FileNumber(path);
    m_progress.Show("searching " + Cp932ToUtf8(m_files[file].shownName));
    CheckEncoding(file);
  }
  // Asked once per block read: what was found there goes out now, so that a
  // reader sees the first lines at once and a closed pipe ends the search.
  bool KeepGoing() override { return Flush() && CaughtStopSignal() == 0; }
  void Problem(SearchProblem problem) override {
    m_failed = true;
    m_progress.Clear();
    Say(ProblemText(problem));
  }
  void IndexSearchBegins() override { m_progress.Show("searching the index"); }
  void IndexOutOfDate(const StaleIndexFile& file) override {
    m_progress.Clear();
    Say(IndexOutOfDateLine(file));
  }
  bool FileDone() override { return CaughtStopSignal() == 0; }

  // Writes what is pending; false once the output cannot take more.
  bool Flush() {
    if (m_writeError == 0) m_writeError = WriteAll(STDOUT_FILENO, m_pending);
    m_pending.clear();
    return m_writeError == 0;
  }
  // Writes what is pending once it fills a block; false once the output
  // cannot take more.
  bool FlushWhenFull() { return m_pending.size() < kFlushBytes || Flush(); }
  // The kept entries, reworked as the settings ask, written or counted.
  void WriteKept(bool unique, bool sort) {
    // Every kept entry is in tag form, whatever the output's form.
    if (unique) RemoveRepeatedEntries(m_kept, true);
    if (sort) GroupEntries(m_kept, true);
    m_found = m_kept.GetCount();
    if (m_style.kind != OutputKind::kEntries) return;
    for (std::string_view entry : m_kept) {
      const size_t tagEnd = entry.find(") ");
      const size_t open = entry.find('(');
      size_t file = 0;
      std::from_chars(entry.data(), entry.data() + open, file);
      const size_t digits = entry.find_first_not_of(' ', open + 1);
      uint32_t lineNumber = 0;
      std::from_chars(entry.data() + digits, entry.data() + tagEnd, lineNumber);
      AppendLine(file, lineNumber, entry.substr(tagEnd + 2, entry.size() - tagEnd - 4));
      if (!FlushWhenFull()) return;
    }
  }
  void WriteCount() {
    m_pending = std::to_string(m_found) + "\n";
    Flush();
  }

  size_t Found() const { return m_found; }
  bool Failed() const { return m_failed; }
  // errno of a failed write, 0 when every write went through.
  int WriteError() const { return m_writeError; }

 private:
  static constexpr size_t kNoFile = static_cast<size_t>(-1);

  // A file met in the search, by the number FileNumber gives it.
  struct KnownFile {
    std::string scanPath;    // code page 932, as the search names it
    std::string shownName;   // code page 932, as the output names it
    std::string nativeName;  // as the file system names it, for editors
    bool encodingChecked = false;
  };

  // The number of a file by the order it was first met; consecutive entries
  // of one file ask nothing of the table.
  size_t FileNumber(std::string_view path) {
    if (m_lastFile != kNoFile && m_files[m_lastFile].scanPath == path) return m_lastFile;
    auto [place, added] = m_fileNumbers.try_emplace(std::string(path), m_files.size());
    if (added) {
      const auto shown = m_shownNames.find(place->first);
      const std::string shownName = shown == m_shownNames.end() ? place->first : shown->second;
      m_files.push_back({place->first, shownName, NativePath(shownName), false});
    }
    m_lastFile = place->second;
    return m_lastFile;
  }

  // A file that is not code page 932 text gives garbage and no hits for
  // Japanese keywords; the search goes on, but the user learns how to mend it.
  void CheckEncoding(size_t file) {
    if (m_files[file].encodingChecked) return;
    m_files[file].encodingChecked = true;
    const TextEncoding encoding = m_encodings.Of(m_files[file].scanPath);
    if (encoding == TextEncoding::kCp932) return;
    std::string from(TextEncodingName(encoding));
    for (char& c : from) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    const std::string& name = m_files[file].nativeName;
    const bool standardInput = m_files[file].shownName == kStandardInputName;
    m_progress.Clear();
    Say(name + " looks like " + std::string(TextEncodingName(encoding)) +
        " text, not Shift-JIS; convert it with: wordprobe-import --from " + from +
        " --out OUT.DIC " + (standardInput ? "FILE" : ShellWord(name)));
  }

  void AppendFileName(size_t file) {
    const std::string& name = m_files[file].nativeName;
    if (m_style.entry.terminal) {
      AppendVisibleUtf8(m_pending, name);
    } else {
      m_pending += name;
    }
    m_pending += '\n';
  }

  // One entry in the output's form: its prefix, its text with the keywords
  // highlighted when asked, its line end.
  void AppendLine(size_t file, uint32_t lineNumber, std::string_view text) {
    AppendPrefix(file, lineNumber);
    AppendText(text, m_pending);
  }

  // What comes before the entry's text: nothing, its tag, or PATH:LINE:.
  void AppendPrefix(size_t file, uint32_t lineNumber) {
    const bool visible = m_style.entry.terminal && !m_style.entry.raw;
    switch (m_style.form) {
      case OutputForm::kEntry:
        break;
      case OutputForm::kTag:
        m_entry.clear();
        AppendEntry(m_entry, FoundLine{m_files[file].shownName, lineNumber, {}, true});
        m_entry.resize(m_entry.size() - 2);  // the line end
        if (m_style.entry.raw) {
          m_pending += m_entry;
        } else if (visible) {
          AppendVisibleUtf8(m_pending, Cp932ToUtf8(m_entry));
        } else {
          AppendCp932AsUtf8(m_pending, m_entry);
        }
        break;
      case OutputForm::kGrep:
        if (visible) {
          AppendVisibleUtf8(m_pending, m_files[file].nativeName);
        } else {
          m_pending += m_files[file].nativeName;
        }
        m_pending += ':';
        m_pending += std::to_string(lineNumber);
        m_pending += ':';
        break;
    }
  }

  // The entry's text with the keywords highlighted when asked, and its line
  // end; reads only what stays as it is during the search.
  void AppendText(std::string_view text, std::string& out) const {
    const std::vector<ByteSpan> spans =
        m_style.highlight ? m_highlighter.Find(text) : std::vector<ByteSpan>();
    AppendEntryText(out, text, spans, m_style.entry);
    out += m_style.entry.raw ? "\r\n" : "\n";
  }

  OutputStyle m_style;
  const KeywordHighlighter& m_highlighter;
  ProgressLine& m_progress;
  EncodingChecks& m_encodings;
  std::unordered_map<std::string, std::string> m_shownNames;  // scan path → name of a given file
  std::unordered_map<std::string, size_t> m_fileNumbers;
  std::vector<KnownFile> m_files;
  size_t m_lastFile = kNoFile;
  size_t m_lastListed = kNoFile;
  size_t m_found = 0;
  bool m_failed = false;
  int m_writeError = 0;
  CResultList m_kept;
  std::string m_entry;    // the tag of one entry in code page 932, reused
  std::string m_pending;  // output not written yet
};

// The request of this run: the settings file's, changed by what the options name.
SearchRequest MakeRequest(ProfileFile& settings, const Options& o, std::string keyword1,
                          std::string keyword2, const std::string& indexDir) {
  SearchRequest r = ReadSearchRequest(settings);
  r.keyword1 = std::move(keyword1);
  r.keyword2 = std::move(keyword2);
  // The kind of a keyword goes with the keyword typed.
  r.keyword1IsWord = !o.group1;
  r.keyword2IsWord = !o.group2;
  if (o.combination) {
    r.notSearch = *o.combination == Combination::Not;
    r.orSearch = *o.combination == Combination::Or;
  }
  // Match options name the whole match of their keyword, so that --forward is
  // forward match even where the settings ask for whole words.
  if (o.match1 != 0) {
    r.wholeWord1 = (o.match1 & kWholeWord) != 0;
    r.forward1 = (o.match1 & kForward) != 0;
    r.matchType1 = MatchTypeFromKeys(r.wholeWord1, r.forward1, (o.match1 & kBackward) != 0);
  }
  if (o.match2 != 0) {
    r.matchType2 = MatchTypeFromKeys((o.match2 & kWholeWord) != 0, (o.match2 & kForward) != 0,
                                     (o.match2 & kBackward) != 0);
  }
  if (o.ignoreCase) r.ignoreCase = true;
  if (o.headOnly) r.skipTranslation = true;
  if (o.noExamples) r.noExamples = true;
  // Line numbers are counted only in tag form.
  if (o.tag || o.vimgrep) r.tagForm = true;
  if (o.mode) r.mode = *o.mode;
  if (o.threads) r.threads = *o.threads;
  // The files of --dict are what is asked for, not the index of the registered ones.
  if (o.index || !o.dicts.empty()) r.indexSearch = o.index;
  if (o.indexDir) r.indexDir = indexDir;
  return r;
}

// How this run writes: -q over -l over -c over the entries; colours and
// visible control characters by what standard output is.
OutputStyle MakeOutputStyle(const Options& o, const SearchRequest& request, bool rework) {
  OutputStyle style;
  style.kind = o.quiet       ? OutputKind::kNothing
               : o.listFiles ? OutputKind::kFileNames
               : o.count     ? OutputKind::kCount
                             : OutputKind::kEntries;
  style.form = o.vimgrep         ? OutputForm::kGrep
               : request.tagForm ? OutputForm::kTag
                                 : OutputForm::kEntry;
  const bool terminal = isatty(STDOUT_FILENO);
  style.entry = {o.raw, terminal};
  const char* noColor = getenv("NO_COLOR");
  const char* term = getenv("TERM");
  style.highlight = o.color == ColorWhen::Always ||
                    (o.color == ColorWhen::Auto && terminal && !(noColor && *noColor) &&
                     !(term && std::string_view(term) == "dumb"));
  style.keep = rework && (style.kind == OutputKind::kEntries || style.kind == OutputKind::kCount);
  return style;
}

// The search stops at its next question on a stop signal. A reader that goes
// away shows as a failed write, which ends the search; the program then ends
// by SIGPIPE as it would have at once.
void InstallSignalHandlers() {
  CatchStopSignals();
  signal(SIGPIPE, SIG_IGN);
}

int Run(int argc, char** argv) {
  Options o;
  if (std::string error = ParseArguments(argc, argv, o); !error.empty()) {
    Fail(error);
    std::fputs("Try 'wordprobe-search --help'.\n", stderr);
    return kExitError;
  }
  if (o.help) return WriteInformation(kProgram, kUsage);
  if (o.version) {
    return WriteInformation(kProgram, std::string(kProgram) + " " + WORDPROBE_VERSION + "\n");
  }

  std::string keyword1;
  std::string keyword2;
  if (std::string error = KeywordToCp932(o.keywords[0], keyword1); !error.empty())
    return Fail(error);
  if (o.keywords.size() > 1) {
    if (std::string error = KeywordToCp932(o.keywords[1], keyword2); !error.empty()) {
      return Fail(error);
    }
  }
  std::string indexDir;
  if (o.indexDir) {
    if (std::string error = PathToCp932(*o.indexDir, indexDir); !error.empty()) return Fail(error);
    if (!indexDir.empty() && indexDir.back() != '/') indexDir += '/';
  }
  const std::string settingsPath = o.settingsPath.value_or(ProfileFile::DefaultPath());
  if (std::string error = CheckSettingsFile(settingsPath, o.settingsPath.has_value());
      !error.empty()) {
    return Fail(error);
  }

  // The scan's threads start while the files and the settings are read.
  PrepareScanWorkers(o.threads.value_or(0));
  // Standard input is read before the search, so Ctrl-C must already stop it.
  InstallSignalHandlers();
  std::vector<GivenFile> given(o.dicts.size());
  std::vector<std::string> files;
  EncodingChecks encodings;
  for (size_t i = 0; i < o.dicts.size(); ++i) {
    int opened = -1;
    const std::string error = PrepareGivenFile(o.dicts[i], given[i], &opened);
    if (const int signo = CaughtStopSignal(); signo != 0) EndByStopSignal(signo);
    if (!error.empty()) return Fail(error);
    encodings.Add(given[i].scanPath, opened);
    files.push_back(given[i].scanPath);
  }

  ProfileFile settings(settingsPath);
  if (settings.IsOverLimit()) {
    return Fail("the settings file is larger than 16 MiB and cannot be read: " + settingsPath);
  }
  const SearchRequest request =
      MakeRequest(settings, o, std::move(keyword1), std::move(keyword2), indexDir);
  const bool unique = o.unique || settings.GetInt(section::kOptions, "CheckData", 0) == 1;
  const bool sort = o.sort || settings.GetInt(section::kOption, "Sort", 0) == 1;
  KeywordLists words;
  if (!ExpandKeywords(request, settings, words)) return Fail(NoWordsText(o));

  ProgressLine progress(isatty(STDERR_FILENO));
  const KeywordHighlighter highlighter(request, words);
  const OutputStyle style = MakeOutputStyle(o, request, unique || sort);
  OutputSink sink(style, highlighter, progress, given, encodings);
  if (style.kind == OutputKind::kEntries) WidenPipe(STDOUT_FILENO, kFlushBytes);
  SearchWork work;
  SearchDictionaries(request, words, settings, files.empty() ? nullptr : &files, sink, work);
  progress.Clear();

  // A failed search writes no count and no held-back entries: a script must
  // not take them for the answer.
  if (!sink.Failed()) {
    if (style.keep) sink.WriteKept(unique, sort);
    if (style.kind == OutputKind::kCount) sink.WriteCount();
  }
  sink.Flush();
  if (sink.WriteError() == EPIPE) EndByStopSignal(SIGPIPE);
  if (sink.WriteError() != 0) {
    return Fail("cannot write the results: " + ErrnoText(sink.WriteError()));
  }
  // Leave as the signal would have ended us, after writing what was found.
  if (const int signo = CaughtStopSignal(); signo != 0) EndByStopSignal(signo);
  if (style.kind == OutputKind::kNothing && sink.Found() > 0) return kExitFound;
  if (sink.Failed()) return kExitError;
  return sink.Found() == 0 ? kExitNone : kExitFound;
}

}  // namespace

int main(int argc, char** argv) {
  return Run(argc, argv);
}
