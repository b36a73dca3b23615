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
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dictionary_search.h"
#include "engine/keyword_lists.h"
#include "engine/result_list.h"
#include "engine/result_rework.h"
#include "engine/search_request.h"
#include "engine/settings_names.h"
#include "index/index_search.h"
#include "platform/cp932.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"
#include "rules/char_class.h"
#include "wordprobe_version.h"

namespace {

constexpr std::string_view kProgram = "wordprobe-search";
constexpr int kExitFound = 0;
constexpr int kExitNone = 1;
constexpr int kExitError = 2;

constexpr std::string_view kUsage =
    "Usage: wordprobe-search [OPTIONS] KEYWORD1 [KEYWORD2]\n"
    "Searches the registered dictionaries (or the files given with --dict) for the\n"
    "keywords, with the search request of the settings file; each option changes\n"
    "that request for this run only. Nothing is written but the results.\n"
    "\n"
    "  --settings FILE     settings file to read (default: the user's NARUDIC.INI)\n"
    "  --dict PATH         search this file (repeatable, in this order) instead of\n"
    "                      the registered dictionaries, in normal mode\n"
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
    "  --tag               prefix each entry with its file and line number\n"
    "  --sort              group the entries by kind of line\n"
    "  --unique            remove repeated entries\n"
    "  --mode MODE         normal, quick or super (super-quick)\n"
    "  --index             try the index search first (with --head-only)\n"
    "  --index-dir DIR     folder of the index files\n"
    "  --raw               write the entries as stored (Shift-JIS, CR LF)\n"
    "  --count             write only the number of entries\n"
    "  --help, --version\n"
    "\n"
    "A keyword that begins with '-' follows \"--\". Output is UTF-8 with LF line\n"
    "ends. Exit status: 0 entries found, 1 none found, 2 error.\n";

// Set by the signal handler; the search stops at its next question.
volatile sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int signo) {
  g_signal = signo;
}

enum MatchBits { kWholeWord = 1, kForward = 2, kBackward = 4 };
enum class Combination { And, Not, Or };

struct Options {
  std::optional<std::string> settingsPath;  // UTF-8, as typed
  std::vector<std::string> dicts;           // UTF-8, as typed
  std::optional<Combination> combination;
  int match1 = 0;  // MatchBits given for keyword 1
  int match2 = 0;
  bool ignoreCase = false;
  bool group1 = false;
  bool group2 = false;
  bool headOnly = false;
  bool noExamples = false;
  bool tag = false;
  bool sort = false;
  bool unique = false;
  bool index = false;
  bool raw = false;
  bool count = false;
  bool help = false;
  bool version = false;
  std::optional<int> mode;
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
    {"sort", 0, [](Options& o) { o.sort = true; }},
    {"unique", 0, [](Options& o) { o.unique = true; }},
    {"index", 0, [](Options& o) { o.index = true; }},
    {"raw", 0, [](Options& o) { o.raw = true; }},
    {"count", 0, [](Options& o) { o.count = true; }},
    {"help", 'h', [](Options& o) { o.help = true; }},
    {"version", 0, [](Options& o) { o.version = true; }},
};

struct ValueOption {
  std::string_view name;
  // Returns an error text, empty when the value was taken.
  std::string (*apply)(Options&, std::string_view value);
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
};

// Reads the arguments into options; returns an error text, empty on success.
std::string ParseArguments(int argc, char** argv, Options& o) {
  bool keywordsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (keywordsOnly || arg.size() < 2 || arg[0] != '-') {
      o.keywords.emplace_back(arg);
    } else if (arg == "--") {
      keywordsOnly = true;
    } else if (arg[1] == '-') {
      const std::string_view body = arg.substr(2);
      const size_t equals = body.find('=');
      const std::string_view name = body.substr(0, equals);
      bool known = false;
      for (const FlagOption& flag : kFlagOptions) {
        if (flag.name != name) continue;
        if (equals != std::string_view::npos)
          return "option --" + std::string(name) + " takes no value";
        flag.apply(o);
        known = true;
      }
      for (const ValueOption& option : kValueOptions) {
        if (option.name != name) continue;
        std::string_view value;
        if (equals != std::string_view::npos) {
          value = body.substr(equals + 1);
        } else if (i + 1 < argc) {
          value = argv[++i];
        } else {
          return "option --" + std::string(name) + " needs a value";
        }
        if (std::string error = option.apply(o, value); !error.empty()) return error;
        known = true;
      }
      if (!known) return "unknown option '" + std::string(arg) + "'";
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
  if (o.keywords.size() > 2) return "too many keywords (at most two)";
  return {};
}

// A typed keyword in code page 932, or an error text.
std::string KeywordToCp932(const std::string& utf8, std::string& cp932) {
  std::optional<std::string> converted = Utf8ToCp932(utf8);
  if (!converted) {
    return "the keyword \"" + utf8 + "\" cannot be written in Shift-JIS (code page 932)";
  }
  cp932 = std::move(*converted);
  return {};
}

// A typed path as a code page 932 path that names the same file, or an error.
std::string PathToCp932(const std::string& utf8, std::string& cp932) {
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

// A dictionary named with --dict must be a readable file: a typing mistake
// should not look like a search without hits.
std::string CheckReadableFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "cannot read \"" + path + "\": " + ErrnoText(errno);
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return regular ? std::string() : "\"" + path + "\" is not a regular file";
}

// The settings file must be a readable regular file; the user's own file may
// be missing (every setting at its default), a file named with --settings may
// not, so that a misspelt name does not search with the defaults. Only looked
// at here: the one read of the file is the search's. Returns an error text.
std::string CheckSettingsFile(const std::string& path, bool named) {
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

// The one-line progress display on a terminal: the title a document would
// show, which names the file being scanned.
class ProgressLine {
 public:
  explicit ProgressLine(bool shown) : m_enabled(shown) {}
  void Show(std::string_view title) {
    if (!m_enabled) return;
    winsize size{};
    const int columns =
        ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 79;
    const std::string_view shown = FitColumns(title, columns);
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
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kProgram.size()), kProgram.data(),
               static_cast<int>(message.size()), message.data());
}

int Fail(std::string_view message) {
  Say(message);
  return kExitError;
}

// The title a new document has, which the progress line shows as the desktop
// program's title bar would.
constexpr std::string_view kDocumentTitle = "Narudi1";

// Where the entries go: written to standard output as they are found, in large
// blocks; counted only with --count; kept for the end when they must be
// sorted or made unique first.
class OutputSink : public SearchSink {
 public:
  OutputSink(const Options& o, bool keepForTheEnd, ProgressLine& progress)
      : m_raw(o.raw), m_countOnly(o.count), m_keep(keepForTheEnd), m_progress(progress) {}

  bool Entry(const FoundLine& line) override {
    ++m_found;
    if (m_keep) {
      m_kept.AddTail(MakeEntry(line));
      return true;
    }
    if (m_countOnly) return true;
    Append(line);
    return m_pending.size() < kFlushBytes || Flush();
  }
  void FileBegins(std::string_view path) override {
    m_progress.Show(ScanTitle(kDocumentTitle, path));
  }
  // Asked once per block read: what was found there goes out now, so that a
  // reader sees the first lines at once and a closed pipe ends the search.
  bool KeepGoing() override { return Flush() && g_signal == 0; }
  void Problem(SearchProblem problem) override {
    m_failed = true;
    m_progress.Clear();
    Say(problem == SearchProblem::kIndexVersion ? kIndexVersionMessage : kFileListFailedMessage);
  }
  void IndexSearchBegins() override { m_progress.Show(IndexSearchTitle(kDocumentTitle)); }
  void IndexOutOfDate(const StaleIndexFile& file) override {
    m_progress.Clear();
    Say(IndexOutOfDateLine(file));
  }
  bool FileDone() override { return g_signal == 0; }

  // Writes what is pending; false once the output cannot take more (a reader
  // that went away ends the search quietly, any other failure is an error).
  bool Flush() {
    const char* data = m_pending.data();
    size_t left = m_pending.size();
    while (left > 0 && m_writeError == 0) {
      const ssize_t put = write(STDOUT_FILENO, data, left);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        m_writeError = put < 0 ? errno : EIO;
        break;
      }
      data += put;
      left -= static_cast<size_t>(put);
    }
    m_pending.clear();
    return m_writeError == 0;
  }
  // The kept entries, reworked as the settings ask, written or counted.
  void WriteKept(bool unique, bool sort) {
    if (unique) RemoveRepeatedEntries(m_kept, m_tagForm);
    if (sort) GroupEntries(m_kept, m_tagForm);
    m_found = m_kept.GetCount();
    if (m_countOnly) return;
    for (const std::string& entry : m_kept) {
      AppendText(entry);
      if (m_pending.size() >= kFlushBytes && !Flush()) return;
    }
  }
  void WriteCount() {
    m_pending = std::to_string(m_found) + "\n";
    Flush();
  }

  void SetTagForm(bool tagForm) { m_tagForm = tagForm; }
  size_t Found() const { return m_found; }
  bool Failed() const { return m_failed; }
  // errno of a failed write, 0 when every write went through.
  int WriteError() const { return m_writeError; }

 private:
  static constexpr size_t kFlushBytes = 256 * 1024;

  void Append(const FoundLine& line) {
    if (m_raw) {
      AppendEntry(m_pending, line);
      return;
    }
    // The parts convert one by one as the entry would whole: the tag ends in
    // ASCII and the line text before the line end.
    if (line.tagForm) {
      m_entry.clear();
      AppendEntry(m_entry, FoundLine{line.path, line.lineNumber, {}, true});
      AppendCp932AsUtf8(m_pending, std::string_view(m_entry).substr(0, m_entry.size() - 2));
    }
    AppendCp932AsUtf8(m_pending, line.text);
    m_pending += '\n';
  }
  // UTF-8 with LF line ends, or the entry as stored with --raw.
  void AppendText(std::string_view entry) {
    if (m_raw) {
      m_pending.append(entry);
      return;
    }
    AppendCp932AsUtf8(m_pending, entry);
    if (std::string_view(m_pending).ends_with("\r\n")) m_pending.erase(m_pending.size() - 2, 1);
  }

  bool m_raw;
  bool m_countOnly;
  bool m_keep;
  bool m_tagForm = false;
  ProgressLine& m_progress;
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
  if (o.tag) r.tagForm = true;
  if (o.mode) r.mode = *o.mode;
  // The files of --dict are what is asked for, not the index of the registered ones.
  if (o.index || !o.dicts.empty()) r.indexSearch = o.index;
  if (o.indexDir) r.indexDir = indexDir;
  return r;
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
  // A reader that goes away shows as a failed write, which ends the search.
  signal(SIGPIPE, SIG_IGN);
}

void RestoreDefaultHandlers() {
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) signal(signo, SIG_DFL);
}

int Run(int argc, char** argv) {
  Options o;
  if (std::string error = ParseArguments(argc, argv, o); !error.empty()) {
    Fail(error);
    std::fputs("Try 'wordprobe-search --help'.\n", stderr);
    return kExitError;
  }
  if (o.help) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return kExitFound;
  }
  if (o.version) {
    std::printf("%s %s\n", kProgram.data(), WORDPROBE_VERSION);
    return kExitFound;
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
  std::vector<std::string> files;
  for (const std::string& dict : o.dicts) {
    std::string path;
    if (std::string error = PathToCp932(dict, path); !error.empty()) return Fail(error);
    if (std::string error = CheckReadableFile(dict); !error.empty()) return Fail(error);
    files.push_back(std::move(path));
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

  ProfileFile settings(settingsPath);
  const SearchRequest request =
      MakeRequest(settings, o, std::move(keyword1), std::move(keyword2), indexDir);
  const bool unique = o.unique || settings.GetInt(section::kOptions, "CheckData", 0) == 1;
  const bool sort = o.sort || settings.GetInt(section::kOption, "Sort", 0) == 1;
  KeywordLists words;
  if (!ExpandKeywords(request, settings, words)) return Fail(kKeywordsFailedMessage);

  InstallSignalHandlers();
  ProgressLine progress(isatty(STDERR_FILENO));
  OutputSink sink(o, unique || sort, progress);
  sink.SetTagForm(request.tagForm);
  SearchWork work;
  SearchDictionaries(request, words, settings, files.empty() ? nullptr : &files, sink, work);
  progress.Clear();
  RestoreDefaultHandlers();

  if (unique || sort) sink.WriteKept(unique, sort);
  if (o.count) sink.WriteCount();
  sink.Flush();
  if (sink.WriteError() != 0 && sink.WriteError() != EPIPE) {
    return Fail("cannot write the results: " + ErrnoText(sink.WriteError()));
  }
  if (g_signal != 0) {
    // Leave as the signal would have ended us, after writing what was found.
    const int signo = g_signal;
    raise(signo);
    return 128 + signo;
  }
  if (sink.Failed()) return kExitError;
  return sink.Found() == 0 ? kExitNone : kExitFound;
}

}  // namespace

int main(int argc, char** argv) {
  return Run(argc, argv);
}
