// wordprobe-import: turns dictionaries of the EDICT family (EDICT, EDICT2,
// ENAMDICT, compdic; EUC-JP, UTF-8 or code page 932) into dictionary files the
// search reads, and registers them in the settings file when asked.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/edict_import.h"
#include "import/slot_registration.h"
#include "platform/profile_file.h"
#include "tools/stop_signals.h"
#include "tools/tool_output.h"
#include "wordprobe_version.h"

namespace {

constexpr std::string_view kProgram = "wordprobe-import";
// As the other tools: 1 when there was nothing to do it on, 2 for every error.
constexpr int kExitOk = 0;
constexpr int kExitNoEntry = 1;
constexpr int kExitError = 2;

constexpr std::string_view kUsage =
    "Usage: wordprobe-import [OPTIONS] --out PATH FILE...\n"
    "Converts EDICT-format files (EDICT, EDICT2, ENAMDICT, compdic) into WordProbe\n"
    "dictionary files: Shift-JIS (code page 932), CR LF, one English head entry\n"
    "(\"\xE2\x96\xA0gloss  {pos} : "
    "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x80\x90\xE3\x81\x8B\xE3\x81\xAA\xE3\x80\x91\") "
    "per sense and one Japanese head entry per headword.\n"
    "\n"
    "  -o, --out PATH    the dictionary file to write; with --split, the folder\n"
    "  --split           one file per initial of the head entry: NAME-A.DIC to\n"
    "                    NAME-Z.DIC, NAME-JA.DIC (Japanese), NAME-ETC.DIC (others)\n"
    "  --name NAME       NAME of the split files (default: the first FILE's name in\n"
    "                    capitals, e.g. EDICT)\n"
    "  --from ENCODING   euc-jp, utf-8 or cp932 (default: told from each file)\n"
    "  --strict          a character without a Shift-JIS form is an error\n"
    "                    (default: accented letters lose the accent, others become\n"
    "                    \xE3\x80\x93)\n"
    "  --register SLOT   register the files in the settings file: main, supplement,\n"
    "                    technical, abbreviations, names, corpus or other (main also\n"
    "                    writes the quick-mode table); without it the lines to add\n"
    "                    are printed\n"
    "  --settings FILE   settings file for --register (default: the user's NARUDIC.INI)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 imported, 1 no EDICT entry in the input (nothing written),\n"
    "2 an error, wrong usage or a --strict refusal (nothing written), 130 stopped\n"
    "by Ctrl-C (nothing written).\n";

void Say(std::string_view text) {
  SayAs(kProgram, text);
}

// What the arguments asked for. An empty optional means the option was not given: without from the
// encoding is told from each file, without slot the setting lines are printed instead of
// registered, and without settings the default path is used.
struct Options {
  ImportOptions import;
  std::optional<TextEncoding> from;
  std::optional<std::string> slot;
  std::optional<std::string> settings;
};

// Takes the name by value because it lowers the ASCII capitals in place, so "EUC-JP" and "euc-jp"
// are the same; nothing for a name it does not know.
std::optional<TextEncoding> EncodingByName(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  if (name == "euc-jp" || name == "eucjp") return TextEncoding::kEucJp;
  if (name == "utf-8" || name == "utf8") return TextEncoding::kUtf8;
  if (name == "cp932" || name == "shift-jis" || name == "shift_jis" || name == "sjis") {
    return TextEncoding::kCp932;
  }
  return std::nullopt;
}

// Returns the exit status, so that a caller can report and set its status in one step. fputs needs
// a terminating zero, which kUsage has because it views a whole string literal.
int UsageError(std::string_view text) {
  Say(text);
  std::fputs(kUsage.data(), stderr);
  return kExitError;
}

// Returns the options, or nothing when the program has to end at once, with its status in
// *exitCode: that of --help or --version, or kExitError after a usage error. On success *exitCode
// is left as it was. Arguments are taken from left to right and the first one that ends the
// program decides, so a wrong option before --help is still an error.
std::optional<Options> ParseArguments(int argc, char** argv, int* exitCode) {
  Options o;
  bool filesOnly = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that needs a value but stands last matches no branch below and ends as "unknown
    // option or missing value".
    const bool hasValue = i + 1 < argc;
    // An empty argument counts as a file name, while a lone "-" falls through to the unknown
    // options. After "--" everything is a file, even "--help".
    if (filesOnly || arg.empty() || arg[0] != '-') {
      files.emplace_back(arg);
    } else if (arg == "--") {
      filesOnly = true;
    } else if (const std::optional<int> answered =
                   AnswerInformation(arg, kProgram, kUsage, WORDPROBE_VERSION)) {
      *exitCode = *answered;
      return std::nullopt;
    } else if (arg == "--split") {
      o.import.split = true;
    } else if (arg == "--strict") {
      o.import.strict = true;
    } else if ((arg == "-o" || arg == "--out") && hasValue) {
      // Stepping i past the value keeps it from being read as an argument of its own; a value may
      // therefore begin with '-', and "--out --split" names a path "--split".
      o.import.out = argv[++i];
    } else if (arg == "--name" && hasValue) {
      o.import.name = argv[++i];
      if (!IsImportName(o.import.name)) {
        *exitCode = UsageError("--name takes letters, digits, '-' and '_' only");
        return std::nullopt;
      }
    } else if (arg == "--from" && hasValue) {
      o.from = EncodingByName(argv[++i]);
      if (!o.from) {
        *exitCode = UsageError("unknown encoding: " + std::string(argv[i]));
        return std::nullopt;
      }
    } else if (arg == "--register" && hasValue) {
      o.slot = argv[++i];
      // Checked here so that Run can take the section of a given slot without testing it again.
      if (!SlotSectionByName(*o.slot)) {
        *exitCode =
            UsageError("unknown slot: " + *o.slot + " (one of " + std::string(kSlotNames) + ")");
        return std::nullopt;
      }
    } else if (arg == "--settings" && hasValue) {
      o.settings = argv[++i];
    } else {
      *exitCode = UsageError("unknown option or missing value: " + std::string(arg));
      return std::nullopt;
    }
  }
  if (files.empty() || o.import.out.empty()) {
    *exitCode = UsageError(files.empty() ? "no file to import" : "no --out given");
    return std::nullopt;
  }
  // Done after the loop so that --from applies to every file, also to those named before it. An
  // empty o.from goes along as "not given".
  for (std::string& f : files) o.import.sources.push_back({std::move(f), o.from});
  return o;
}

std::string Count(uint64_t n) {
  return std::to_string(n);
}

// "1 line", "2 lines".
std::string Count(uint64_t n, std::string_view noun) {
  // Only 1 is singular: 0 gives "0 lines".
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

// Sums up a finished import on standard error, which leaves standard output to the setting lines
// that Run may print. The counts of substitutions, undecodable places, malformed and long lines
// appear only when they are not zero, the first three with the place of the first case.
void PrintReport(const ImportReport& r) {
  Say(Count(r.entries) + " entries (" + Count(r.headwords) + " headwords, " + Count(r.senses) +
      " senses): " + Count(r.englishLines) + " English head entries (" +
      Count(r.derivedEnglishLines) + " derived), " + Count(r.japaneseLines) +
      " Japanese head entries (" + Count(r.derivedJapaneseLines) + " derived)");
  if (r.substitutions.Total() > 0) {
    Say(Count(r.substitutions.unaccented) + " accented letters written without the accent, " +
        Count(r.substitutions.geta) +
        " characters without a Shift-JIS form written as \xE3\x80\x93 (first at " +
        r.firstSubstitution + ")");
  }
  if (r.undecodable > 0) {
    Say(Count(r.undecodable) + " places that were not text in the file's encoding, written as " +
        "\xE3\x80\x93 (first at " + r.firstUndecodable + ")");
  }
  if (r.malformedLines > 0) {
    Say(Count(r.malformedLines, "line") + " not in EDICT form, kept as they are (first at " +
        r.firstMalformed + ")");
  }
  if (r.longLines > 0) {
    Say(Count(r.longLines, "line") + " longer than 6,117 bytes: the search reads them in pieces");
  }
  // An empty folder means the current one and is shown as "./", so that the message does not end
  // in nothing.
  std::string where = r.folder.empty() ? "./" : r.folder;
  Say("wrote " + Count(r.files.size(), "file") + " (" + r.pattern + ") in " + where);
}

// Whether the import failed only because the input, read whole, held no EDICT
// entry: every source was decoded (the report names its encoding) and none
// gave an entry. Every other failure leaves a source unread or comes later.
bool HeldNoEntry(ImportResult result, const ImportReport& report, size_t sources) {
  // With two sources of which only the first was decoded, encodings holds one name; 1 is not 2, so
  // the result is an error and not "no entry".
  return result == ImportResult::kFailed && report.entries == 0 &&
         report.encodings.size() == sources;
}

// Goes through the whole job in order: arguments, import, report, then either printing or
// registering the setting lines. The result is the exit status, except that a stopped import ends
// the program by its signal from in here.
int Run(int argc, char** argv) {
  int exitCode = kExitOk;
  const std::optional<Options> o = ParseArguments(argc, argv, &exitCode);
  if (!o) return exitCode;

  PercentProgressLine progress("importing");
  ImportReport report;
  std::string error;
  // The import stops at its next step, before it writes anything, and the
  // program then ends by that signal. Once the files are being written they
  // are all written, each whole, and the registration follows.
  CatchStopSignals();
  const ImportResult result = ImportEdict(
      o->import,
      [&](uint64_t done, uint64_t total) {
        progress.Show(done, total);
        // Returning false is what asks the import to stop, so a signal takes effect at the next
        // progress call.
        return CaughtStopSignal() == 0;
      },
      &report, &error);
  // The progress line has no line end, so it has to be wiped before any message, or the message
  // would start behind it.
  progress.Clear();
  // Does not return, so the code below sees only imports that finished or failed.
  if (result == ImportResult::kStopped) EndByStopSignal(CaughtStopSignal());
  if (result != ImportResult::kDone) {
    Say(error);
    if (result == ImportResult::kRefused) Say("nothing was written");
    return HeldNoEntry(result, report, o->import.sources.size()) ? kExitNoEntry : kExitError;
  }
  PrintReport(report);

  // Without --register the lines are worked out for the main slot, as the message printed with
  // them says.
  const std::string_view section = SlotSectionByName(o->slot.value_or("main")).value();
  const std::optional<std::vector<SettingLine>> lines = RegistrationLines(section, report);
  if (!lines) {
    Say("the folder has no Shift-JIS form and cannot be registered: " + report.folder);
    return kExitError;
  }
  if (!o->slot) {
    Say("to use the files as the main dictionary, add these lines to the settings file:");
    // Only these lines go to standard output, so they can be redirected without the messages
    // around them. If they cannot be written the status is 2, although the dictionary files are
    // already in place.
    return WriteInformation(kProgram, FormatSettingLines(*lines));
  }
  ProfileFile settings(o->settings.value_or(ProfileFile::DefaultPath()));
  // A failure here also gives status 2 with the dictionary files already written; nothing removes
  // them.
  if (!WriteRegistration(settings, *lines, &error)) {
    Say(error);
    return kExitError;
  }
  // Beyond "Dir" and "Filename", the lines are the quick-mode table.
  Say("registered in " + settings.Path() + " as " + *o->slot +
      (lines->size() > 2 ? ", with the quick-mode table" : ""));
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return Run(argc, argv);
}
