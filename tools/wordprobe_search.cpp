// wordprobe-search: the text search of WordProbe from the command line, for
// scripting, benchmarks and machines without a display. It runs the same search
// as the desktop program on the same settings file; the options change the
// search request for this run only. They are applied to a private copy of the
// settings file, which is removed afterwards, so the user's file is never
// written (and no keyword history is recorded).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "platform/cp932.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"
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
    "that request for this run only. The settings file is never written.\n"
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

// Set by the signal handler; the front end's pump turns it into the stop flag.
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

// Where the private copy goes: TMPDIR when set, else a memory file system when
// there is one, where the copy's flushes to disk cost nothing.
std::string ScratchFolder() {
  for (const char* variable : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
    const char* value = getenv(variable);
    if (value && *value) return value;
  }
  struct stat st {};
  return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
}

// A private folder holding the copy of the settings file the search runs on;
// removed with everything in it when the object goes.
class PrivateSettings {
 public:
  PrivateSettings() = default;
  ~PrivateSettings() { Remove(); }
  PrivateSettings(const PrivateSettings&) = delete;
  PrivateSettings& operator=(const PrivateSettings&) = delete;

  // Copies the settings file. A missing user's file is an empty copy (every
  // setting at its default); a missing file named with --settings is an error,
  // so that a misspelt name does not search with the defaults. Returns an error
  // text, empty on success.
  std::string Create(const std::string& source, bool named) {
    std::string pattern = ScratchFolder() + "/wordprobe-search.XXXXXX";
    if (!mkdtemp(pattern.data())) return "cannot create a temporary folder: " + ErrnoText(errno);
    m_dir = pattern;
    m_path = m_dir + "/NARUDIC.INI";
    return Copy(source, named);
  }
  const std::string& Path() const { return m_path; }

  void Remove() {
    if (m_dir.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
    m_dir.clear();
  }

 private:
  std::string Copy(const std::string& source, bool named) {
    // Non-blocking, so that a FIFO given as the settings file cannot hang us.
    const int in = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0 && errno == ENOENT && !named) return {};
    if (in < 0) return "cannot read the settings file \"" + source + "\": " + ErrnoText(errno);
    std::string error;
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = "the settings file \"" + source + "\" is not a regular file";
    } else {
      error = CopyContents(in, source);
    }
    close(in);
    return error;
  }

  std::string CopyContents(int in, const std::string& source) {
    const int out = open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) return "cannot copy the settings file: " + ErrnoText(errno);
    std::string error;
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = read(in, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = "cannot read the settings file \"" + source + "\": " + ErrnoText(errno);
        break;
      }
      if (got == 0) break;
      if (!WriteAll(out, buffer, static_cast<size_t>(got))) {
        error = "cannot copy the settings file: " + ErrnoText(errno);
        break;
      }
    }
    if (close(out) != 0 && error.empty())
      error = "cannot copy the settings file: " + ErrnoText(errno);
    return error;
  }

  static bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      const ssize_t put = write(fd, data, size);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      data += put;
      size -= static_cast<size_t>(put);
    }
    return true;
  }

  std::string m_dir;
  std::string m_path;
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

// The one-line progress display on a terminal: the document's title, which
// names the file being scanned while a search runs.
class ProgressLine : public CView {
 public:
  void OnUpdate(CDocument&) override {}
  void OnTitleChanged(CDocument& doc) override {
    winsize size{};
    const int columns =
        ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 79;
    const std::string_view shown = FitColumns(doc.GetTitle(), columns);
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

// Message boxes become lines on standard error; a stop signal becomes the
// application's stop flag at the next pump.
class CommandLineFrontEnd : public FrontEnd {
 public:
  void Beep() override {}
  MsgAnswer MessageBox(std::string_view text, std::string_view, MsgButtons buttons) override {
    ++m_messages;
    if (m_progress) m_progress->Clear();
    Say(text);
    // Nobody can answer: take the default button, as Enter would.
    return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok
                                                                        : MsgAnswer::Yes;
  }
  void PumpOneMessage() override {
    if (g_signal != 0 && m_app) m_app->m_stop = 1;
  }

  CNarudicApp* m_app = nullptr;
  ProgressLine* m_progress = nullptr;
  int m_messages = 0;  // every message box tells of a failure
};

// The settings that the options and keywords change, written to the copy.
struct Override {
  std::string_view section;
  std::string_view key;
  std::string value;
};

std::vector<Override> Overrides(const Options& o, const std::string& keyword1,
                                const std::string& keyword2, const std::string& indexDir) {
  std::vector<Override> list;
  const auto set = [&](std::string_view section, std::string_view key, int value) {
    list.push_back({section, key, std::to_string(value)});
  };
  list.push_back({section::kKeyword, "Keyword1", keyword1});
  list.push_back({section::kKeyword, "Keyword2", keyword2});
  if (o.combination) {
    set(section::kKeyword, "AndSearch", *o.combination == Combination::And);
    set(section::kKeyword, "NotSearch", *o.combination == Combination::Not);
    set(section::kKeyword, "OrSearch", *o.combination == Combination::Or);
  }
  // The kind of a keyword goes with the keyword typed.
  set(section::kOption, "KW1Word", !o.group1);
  set(section::kOption, "KW1Group", o.group1);
  set(section::kOption, "KW2Word", !o.group2);
  set(section::kOption, "KW2Group", o.group2);
  // Match options name the whole match of their keyword, so that --forward is
  // forward match even where the settings ask for whole words.
  if (o.match1 != 0) {
    set(section::kOptions, "KW1Word", (o.match1 & kWholeWord) != 0);
    set(section::kOptions, "KW1Forward", (o.match1 & kForward) != 0);
    set(section::kOptions, "KW1Back", (o.match1 & kBackward) != 0);
  }
  if (o.match2 != 0) {
    set(section::kOptions, "KW2Word", (o.match2 & kWholeWord) != 0);
    set(section::kOptions, "KW2Forward", (o.match2 & kForward) != 0);
    set(section::kOptions, "KW2Back", (o.match2 & kBackward) != 0);
  }
  if (o.ignoreCase) set(section::kOptions, "IgnoreCase", 1);
  if (o.headOnly) set(section::kOption, "Entry", 1);
  if (o.noExamples) set(section::kOption, "Example", 1);
  if (o.sort) set(section::kOption, "Sort", 1);
  if (o.unique) set(section::kOptions, "CheckData", 1);
  if (o.tag) set(section::kOptions, "TagForm", 1);
  if (o.mode) set(section::kOptions, "Mode", *o.mode);
  // The files of --dict are what is asked for, not the index of the registered ones.
  if (o.index || !o.dicts.empty()) set(section::kOptions, "Index", o.index);
  if (o.indexDir) list.push_back({section::kIndex, "Dir", indexDir});
  return list;
}

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
}

void RestoreDefaultHandlers() {
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) signal(signo, SIG_DFL);
}

bool WriteEntries(const CResultList& results, const Options& o) {
  if (o.count) {
    std::printf("%zu\n", results.GetCount());
  } else {
    for (const std::string& entry : results) {
      if (o.raw) {
        std::fwrite(entry.data(), 1, entry.size(), stdout);
        continue;
      }
      std::string text = Cp932ToUtf8(entry);
      if (text.ends_with("\r\n")) text.erase(text.size() - 2, 1);
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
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

  InstallStopHandlers();
  PrivateSettings settings;
  if (std::string error = settings.Create(o.settingsPath.value_or(ProfileFile::DefaultPath()),
                                          o.settingsPath.has_value());
      !error.empty()) {
    return Fail(error);
  }
  ProfileFile profile(settings.Path());
  const std::vector<Override> overrides = Overrides(o, keyword1, keyword2, indexDir);
  std::vector<ProfileFile::Entry> entries;
  for (const Override& item : overrides) entries.push_back({item.section, item.key, item.value});
  if (!profile.WriteStrings(entries)) {
    return Fail("cannot prepare the search settings: " + profile.LastError());
  }
  // The search reads the keywords back from the settings file, which cuts long
  // values and drops blanks around them: refuse what would be searched as
  // something else.
  for (size_t i = 0; i < o.keywords.size(); ++i) {
    const std::string& typed = i == 0 ? keyword1 : keyword2;
    if (profile.GetString(section::kKeyword, i == 0 ? "Keyword1" : "Keyword2") != typed) {
      return Fail("the keyword \"" + o.keywords[i] +
                  "\" cannot be searched as typed: a keyword is at most " +
                  std::to_string(ProfileFile::kMaxValueBytes) +
                  " bytes in Shift-JIS, without line breaks or blanks at either end");
    }
  }

  CommandLineFrontEnd ui;
  CNarudicApp app(profile, ui);
  ui.m_app = &app;
  CNarudicDoc doc(app);
  doc.SetTitle("Narudi1");
  ProgressLine progress;
  if (isatty(STDERR_FILENO)) {
    doc.AddView(&progress);
    ui.m_progress = &progress;
  }
  if (!files.empty()) doc.m_explicitFiles = std::move(files);

  doc.RunSearch();

  progress.Clear();
  doc.RemoveView(&progress);
  RestoreDefaultHandlers();
  settings.Remove();

  if (!WriteEntries(doc.Results(), o)) return Fail("cannot write the results: " + ErrnoText(errno));
  if (g_signal != 0) {
    // Leave as the signal would have ended us, after reporting what was found.
    const int signo = g_signal;
    raise(signo);
    return 128 + signo;
  }
  if (ui.m_messages > 0) return kExitError;
  return doc.Results().IsEmpty() ? kExitNone : kExitFound;
}

}  // namespace

int main(int argc, char** argv) {
  static char outputBuffer[1 << 16];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  return Run(argc, argv);
}
