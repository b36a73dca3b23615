/*
 * Turns the report of an import into settings lines, which can then be written to the settings
 * file or formatted as text. A slot's name is looked up first to get its section, and that section
 * together with the report gives the lines. Values stay in code page 932 until they are formatted,
 * when they become UTF-8.
 */
#include "import/slot_registration.h"

#include <unistd.h>

#include <array>
#include <utility>

#include "engine/settings_names.h"
#include "platform/cp932.h"

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kSlotsByName{{
    {"main", kSlotMain},
    {"supplement", kSlotSupplement},
    {"technical", kSlotTechnical},
    {"abbreviations", kSlotAbbreviations},
    {"names", kSlotProperNames},
    {"corpus", kSlotCorpus},
    {"other", kSlotOther},
}};

// A relative folder is put behind the working directory: "dic" in "/home/u" gives "/home/u/dic/",
// and an empty one gives "/home/u/". Links and ".." are not resolved.
std::optional<std::string> AbsoluteFolder(const std::string& folder) {
  std::string path = folder;
  if (!path.starts_with("/")) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return std::nullopt;
    std::string base = cwd;
    if (!base.ends_with("/")) base += '/';
    path = base + path;
  }
  if (path.empty() || !path.ends_with("/")) path += '/';
  return Utf8ToCp932(path);
}

}  // namespace

std::optional<std::string_view> SlotSectionByName(std::string_view name) {
  for (const auto& [slotName, section] : kSlotsByName) {
    if (name == slotName) return section;
  }
  return std::nullopt;
}

std::optional<std::vector<SettingLine>> RegistrationLines(std::string_view slotSection,
                                                          const ImportReport& report) {
  const std::optional<std::string> dir = AbsoluteFolder(report.folder);
  const std::optional<std::string> pattern = Utf8ToCp932(report.pattern);
  // A working directory that cannot be read also ends here, and the test for no files has to
  // precede the use of files[0] below.
  if (!dir || !pattern || report.files.empty()) return std::nullopt;
  std::vector<SettingLine> lines;
  lines.push_back({std::string(slotSection), "Dir", *dir});
  lines.push_back({std::string(slotSection), "Filename", *pattern});
  if (slotSection != kSlotMain) return lines;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Without a file per letter, the one file holds every letter's headwords.
    std::string file = report.files[0].fileName;
    // A file with letter 0 matches no key, so a single-file import keeps files[0] for A to Z.
    for (const ImportedFile& f : report.files) {
      if (f.letter == letter) file = f.fileName;
    }
    lines.push_back({std::string(section::kQuick), std::string(1, letter),
                     Utf8ToCp932(file).value_or(*pattern)});
  }
  return lines;
}

bool WriteRegistration(ProfileFile& settings, const std::vector<SettingLine>& lines,
                       std::string* error) {
  std::vector<ProfileFile::Entry> entries;
  for (const SettingLine& l : lines) entries.push_back({l.section, l.key, l.value});
  if (settings.WriteStrings(entries)) return true;
  *error = "cannot write " + settings.Path() + ": " + settings.LastError();
  return false;
}

std::string FormatSettingLines(const std::vector<SettingLine>& lines) {
  std::string out;
  std::string_view section;
  for (const SettingLine& l : lines) {
    // The test for empty output gives the first line its heading even if its section name is empty
    // and so equals the initial view.
    if (l.section != section || out.empty()) {
      section = l.section;
      out += "[" + Cp932ToUtf8(l.section) + "]\n";
    }
    out += Cp932ToUtf8(l.key) + "=" + Cp932ToUtf8(l.value) + "\n";
  }
  return out;
}
