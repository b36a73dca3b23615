/*
 * Scans the arguments in two independent passes, one that prints an answer and yields an exit
 * status, and one that picks out a single search word.
 */
#include "app/command_line.h"

#include <string_view>

#include "wordprobe_version.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: wordprobe [--help | --version] [[--] WORD]\n"
    "Searches the registered NARU dictionary files; the desktop program of WordProbe.\n"
    "With WORD it searches for it at start, with the search dialog's last switches.\n"
    "Settings: $XDG_CONFIG_HOME/WordProbe/NARUDIC.INI (default ~/.config/WordProbe/).\n"
    "A search from a terminal: wordprobe-search --help.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

constexpr std::string_view kVersion = "wordprobe " WORDPROBE_VERSION "\n";

int Write(std::FILE* out, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // The flush comes first because buffered text may fail only when it is really written, as on a
  // full disk; any failure gives status 1.
  return std::fflush(out) == 0 && written && !std::ferror(out) ? 0 : 1;
}

}  // namespace

std::optional<std::string> SearchWordArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--")
      return i + 1 < argc ? std::optional<std::string>(argv[i + 1]) : std::nullopt;
    // Other arguments that begin with '-' and empty ones are skipped, so "-x cat" gives "cat"; a
    // "--" in last place gives no word.
    if (!argument.empty() && argument.front() != '-') return std::string(argument);
  }
  return std::nullopt;
}

std::optional<int> AnswerInfoOption(int argc, char** argv, std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") return Write(out, kUsage);
    if (argument == "--version") return Write(out, kVersion);
  }
  return std::nullopt;
}
