// wordprobe-index: builds the index files that the index search reads, and the
// "FileID" table beside them, from the registered dictionaries or the files
// given. An existing index is replaced as a whole once the new one is written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_list.h"
#include "engine/settings_names.h"
#include "index/index_builder.h"
#include "platform/cp932.h"
#include "platform/dir_listing.h"
#include "platform/profile_file.h"
#include "tools/stop_signals.h"
#include "tools/tool_output.h"
#include "wordprobe_version.h"

namespace {

constexpr std::string_view kProgram = "wordprobe-index";
// As the other tools: 1 when there is nothing to do it on, 2 for every error.
constexpr int kExitOk = 0;
constexpr int kExitNothing = 1;  // no dictionary file is registered
constexpr int kExitError = 2;
constexpr int kExitIncomplete = 2;  // built, but some files or lines could not be indexed

constexpr std::string_view kUsage =
    "Usage: wordprobe-index [--settings FILE] [--out DIR] [FILE ...]\n"
    "Builds the index of the given dictionary files or, without files, of every\n"
    "file of the registered dictionaries, the bilingual corpus and the other slot.\n"
    "An existing index in the folder is replaced once the new one is complete.\n"
    "\n"
    "  --settings FILE  settings file to read (default: the user's NARUDIC.INI)\n"
    "  --out DIR        folder of the index (default: \"Index\" / \"Dir\" of the\n"
    "                   settings file)\n"
    "  --help, --version\n"
    "\n"
    "Given files are indexed as dictionaries: by the part of each line before its\n"
    "first \" : \". Exit status: 0 built, 1 no dictionary file registered, 2 an\n"
    "error, wrong usage or built without some files or lines (one line about each\n"
    "on standard error), 130 stopped by Ctrl-C.\n";

void Say(std::string_view text) {
  SayAs(kProgram, text);
}

struct Options {
  std::optional<std::string> settings;
  std::optional<std::string> out;
  std::vector<std::string> files;
};

// The code page 932 form of a path, made absolute so that the search opens the
// same file from any working folder.
std::optional<std::string> TablePath(std::string_view cp932Path) {
  if (cp932Path.starts_with("/")) return std::string(cp932Path);
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return std::nullopt;
  const std::optional<std::string> dir = Utf8ToCp932(cwd);
  if (!dir) return std::nullopt;
  return *dir + (dir->ends_with("/") ? "" : "/") + std::string(cp932Path);
}

// Every file the search scans in file groups 0, 1 and 2, in the search's order.
// *complete becomes false when a folder could not be listed or a path not be
// stored (each said on standard error): an index without those files is no
// success.
std::vector<IndexSource> RegisteredFiles(ProfileFile& profile, bool* complete) {
  std::vector<IndexSource> sources;
  std::vector<std::string> files;
  for (int group = 0; group <= 2; ++group) {
    if (!BuildFileList(profile, group, "", files)) {
      Say(kFileListFailedText);
      *complete = false;
    }
    for (const std::string& path : files) {
      if (std::optional<std::string> absolute = TablePath(path)) {
        sources.push_back({*absolute, group == 0});
      } else {
        Say("cannot make the path absolute: " + Cp932ToUtf8(path));
        *complete = false;
      }
    }
  }
  return sources;
}

std::optional<Options> ParseArguments(int argc, char** argv, int* exitCode) {
  Options o;
  bool filesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (filesOnly || arg.empty() || arg[0] != '-') {
      o.files.emplace_back(arg);
    } else if (arg == "--") {
      filesOnly = true;
    } else if (const std::optional<int> answered =
                   AnswerInformation(arg, kProgram, kUsage, WORDPROBE_VERSION)) {
      *exitCode = *answered;
      return std::nullopt;
    } else if ((arg == "--settings" || arg == "--out") && i + 1 < argc) {
      (arg == "--settings" ? o.settings : o.out) = argv[++i];
    } else {
      Say("unknown option or missing value: " + std::string(arg));
      std::fputs(kUsage.data(), stderr);
      *exitCode = kExitError;
      return std::nullopt;
    }
  }
  return o;
}

int Run(int argc, char** argv) {
  int exitCode = kExitOk;
  const std::optional<Options> o = ParseArguments(argc, argv, &exitCode);
  if (!o) return exitCode;

  ProfileFile profile(o->settings.value_or(ProfileFile::DefaultPath()));
  // Its settings read as absent then: say why rather than that nothing is set.
  if ((!o->out || o->files.empty()) && profile.IsOverLimit()) {
    Say("the settings file is larger than 16 MiB and cannot be read: " + profile.Path());
    return kExitError;
  }
  std::string outDir;
  if (o->out) {
    outDir = *o->out;
  } else {
    const std::string dir = profile.GetString(section::kIndex, "Dir", "");
    if (dir.empty()) {
      Say("no index folder: give --out DIR or set \"Index\" / \"Dir\"");
      return kExitError;
    }
    outDir = NativePath(dir);
  }

  std::vector<IndexSource> sources;
  for (const std::string& file : o->files) {
    const std::optional<std::string> cp932 = Utf8ToCp932(file);
    const std::optional<std::string> absolute = cp932 ? TablePath(*cp932) : std::nullopt;
    if (!absolute) {
      Say("the path has no Shift-JIS form and cannot be stored: " + file);
      return kExitError;
    }
    sources.push_back({*absolute, true});
  }
  bool complete = true;
  if (o->files.empty()) sources = RegisteredFiles(profile, &complete);
  if (sources.empty() && !complete) return kExitError;
  if (sources.empty()) {
    Say("no dictionary file to index: none is registered in " + profile.Path() +
        " (or give the files)");
    return kExitNothing;
  }

  PercentProgressLine progress("indexing");
  IndexBuildReport report;
  std::string error;
  // The build stops at its next step and removes its work folder; the program
  // then ends by that signal.
  CatchStopSignals();
  const bool built = BuildIndex(
      sources, outDir,
      [&](uint64_t done, uint64_t total) {
        progress.Show(done, total);
        return CaughtStopSignal() == 0;
      },
      &report, &error);
  progress.Clear();
  if (CaughtStopSignal() != 0 && !built) EndByStopSignal(CaughtStopSignal());
  for (const std::string& warning : report.warnings) Say(warning);
  if (!built) {
    Say(error);
    return kExitError;
  }
  Say(std::to_string(report.files) + " files, " + std::to_string(report.words) + " words, " +
      std::to_string(report.postings) + " postings indexed into " + outDir);
  return report.warnings.empty() && complete ? kExitOk : kExitIncomplete;
}

}  // namespace

int main(int argc, char** argv) {
  return Run(argc, argv);
}
